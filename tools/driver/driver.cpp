/*
 * Drives another process's windows through user32, as a user would. Process::Start creates the
 * child suspended, puts it in a job that kills it when the job closes, and only then resumes it.
 * BoxWatcher polls that process's top-level windows for visible "#32770" dialogs that have the
 * message box's text control, hands each one out once, and answers it by posting a click or
 * WM_CLOSE and waiting until it is gone. RunAndAnswer runs that loop under one deadline, then
 * waits for the exit with whatever time is left, and kills the program when that runs out. The
 * other functions format records, read window texts, classes and layout, and look for an icon in
 * screen pixels; every wait here polls rather than blocks on an event.
 */
#include "tools/driver/driver.h"

#include "tools/driver/box_icon.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/screen_pictures.h"

#include "platform/win32/win32_text.h"

#include <array>
#include <cstdint>
#include <thread>
#include <utility>

namespace tarvex::e2e {
namespace {

// Every polling loop here sleeps this long between looks, so a deadline can be overshot by up to
// one interval plus one pass.
constexpr milliseconds kPollInterval{20};
// Other dialogs share this class with message boxes, so IsMessageBox also requires the kBoxTextId
// control.
constexpr const char* kDialogClass = "#32770";
// The message box's static control with its text.
constexpr int kBoxTextId = 0xFFFF;
// How long a box may take to paint its icon once it is shown.
constexpr milliseconds kIconPatience{2000};

// Pairs a button id with the name that ButtonNames prints.
struct ButtonName {
    int id;
    const char* name;
};
// ReadBox walks this table, so MessageBoxRecord::buttons lists ids in this table's order.
constexpr std::array<ButtonName, 10> kButtons{{{IDOK, "OK"},
                                               {IDCANCEL, "Cancel"},
                                               {IDABORT, "Abort"},
                                               {IDRETRY, "Retry"},
                                               {IDIGNORE, "Ignore"},
                                               {IDYES, "Yes"},
                                               {IDNO, "No"},
                                               {IDTRYAGAIN, "TryAgain"},
                                               {IDCONTINUE, "Continue"},
                                               {IDHELP, "Help"}}};

// Every bit of style must be set, so a mask of several bits needs all of them.
bool HasStyle(HWND window, LONG_PTR style) {
    return (GetWindowLongPtrA(window, GWL_STYLE) & style) == style;
}

// Top-level windows of a process, in z-order.
std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    // The callback must not capture anything, so the process id and the result list reach it
    // through the LPARAM.
    struct Search {
        DWORD processId;
        std::vector<HWND> windows;
    } search{processId, {}};
    // EnumWindows visits top-level windows only, so child controls are never collected; returning
    // TRUE keeps the enumeration going to the end.
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) {
                s->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return std::move(search.windows);
}

// The caption comes from the box itself and the text from its static control. Buttons are the ids
// in kButtons that exist and are visible. Icon recognition may poll for up to kIconPatience, so
// one read can take about two seconds.
MessageBoxRecord ReadBox(HWND box, TextCoding coding) {
    MessageBoxRecord record;
    record.caption = WindowTextOf(box, coding);
    // A box without the control keeps an empty text.
    if (HWND text = GetDlgItem(box, kBoxTextId)) {
        record.text = WindowTextOf(text, coding);
    }
    for (const ButtonName& button : kButtons) {
        HWND control = GetDlgItem(box, button.id);
        // A button that exists but is hidden is left out of the record.
        if (control != nullptr && HasStyle(control, WS_VISIBLE)) {
            record.buttons.push_back(button.id);
        }
    }
    record.icon = RecogniseBoxIcon(box, kIconPatience);
    return record;
}

bool IsMessageBox(HWND window) {
    return ClassNameOf(window) == kDialogClass && GetDlgItem(window, kBoxTextId) != nullptr;
}

// Close maps to 0, which no button has. AnswerBox handles Close before calling this, and
// FormatBoxReadable then brackets nothing.
int ButtonId(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return IDOK;
    case Answer::Cancel:
        return IDCANCEL;
    case Answer::Yes:
        return IDYES;
    case Answer::No:
        return IDNO;
    case Answer::Close:
        break;
    }
    return 0;
}

// Only CR, LF and tab are escaped, which keeps each field on one tab-separated line; backslashes
// pass through as they are.
std::string Escaped(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\r') {
            result += "\\r";
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else {
            result += c;
        }
    }
    return result;
}

// An offset inside the icon's picture, relative to its top left corner.
struct Point {
    int x;
    int y;
};

// Whether the icon's opaque pixels appear in the picture with their top
// left corner at some place; up to one in 32 of them may differ (a cursor
// passing by).
bool Contains(const Picture& shown, const Picture& icon, const std::vector<Point>& opaque) {
    // For example, 256 opaque pixels allow 8 mismatches; with fewer than 32 the tolerance is 0, so
    // every opaque pixel must match.
    const std::size_t tolerance = opaque.size() / 32;
    // Only positions where the whole icon fits are tried; a picture smaller than the icon is never
    // searched and gives false.
    for (int top = 0; top + icon.height <= shown.height; ++top) {
        for (int left = 0; left + icon.width <= shown.width; ++left) {
            std::size_t different = 0;
            for (const Point& p : opaque) {
                // Counting stops at tolerance + 1, cutting the scan short, and that count then
                // fails the test below.
                if (!Alike(shown.At(left + p.x, top + p.y), icon.At(p.x, p.y)) &&
                    ++different > tolerance) {
                    break;
                }
            }
            if (different <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The word is compared with AnswerName of each value, so only the exact lower-case names are
// accepted; anything else gives nullopt.
std::optional<Answer> ParseAnswer(const std::string& word) {
    for (const Answer answer :
         {Answer::Ok, Answer::Cancel, Answer::Yes, Answer::No, Answer::Close}) {
        if (AnswerName(answer) == word) {
            return answer;
        }
    }
    return std::nullopt;
}

std::string AnswerName(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return "ok";
    case Answer::Cancel:
        return "cancel";
    case Answer::Yes:
        return "yes";
    case Answer::No:
        return "no";
    case Answer::Close:
        return "close";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// An id missing from kButtons is written in decimal, so {IDOK, 42} gives "OK,42".
std::string ButtonNames(const std::vector<int>& buttons) {
    std::string names;
    for (const int id : buttons) {
        if (!names.empty()) {
            names += ',';
        }
        std::string name = std::to_string(id);
        for (const ButtonName& button : kButtons) {
            if (button.id == id) {
                name = button.name;
            }
        }
        names += name;
    }
    return names;
}

// The icon field is not escaped.
std::string FormatBoxLine(const MessageBoxRecord& box) {
    return "BOX\t" + Escaped(box.caption) + "\t" + Escaped(box.text) + "\t" +
           ButtonNames(box.buttons) + "\t" + box.icon;
}

std::string FormatBoxReadable(const MessageBoxRecord& box, Answer answer) {
    std::string result = box.caption;
    // "?" is shown as an unknown icon, while "none" and an empty icon add nothing after the
    // caption.
    if (box.icon == "?") {
        result += " (unknown icon)";
    } else if (box.icon != "none" && !box.icon.empty()) {
        result += " (" + box.icon + " icon)";
    }
    result += '\n';

    // The box's text is drawn by DrawText, which breaks the line at a CR or
    // an LF, taking CR LF and LF CR as one break; a break at the very end
    // starts no further line.
    std::string line;
    const auto endLine = [&result, &line] {
        // An empty line, such as one between two breaks, is written as a bare "\n" with no indent.
        result += line.empty() ? "\n" : "  " + line + "\n";
        line.clear();
    };
    const std::string& text = box.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Two different break characters in a row count as one break. "a\r\nb" gives "  a\n  b\n",
        // while "a\n\nb" gives two breaks and so a blank line between "  a" and "  b".
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
            text[i + 1] != c) {
            ++i;
        }
        endLine();
    }
    // Flushes the last line when the text does not end in a break; a trailing break has already
    // flushed it.
    if (!line.empty()) {
        endLine();
    }

    const int pressed = ButtonId(answer);
    std::string row;
    const auto add = [&row](const std::string& item) { row += row.empty() ? item : "  " + item; };
    bool shown = false;
    for (const int id : box.buttons) {
        // Gives the button's name, or its id in decimal.
        const std::string name = ButtonNames({id});
        if (id == pressed) {
            // Not "[" + name: GCC 12 warns falsely (-Wrestrict) on a literal
            // put before a temporary string.
            add(std::string("[") + name + "]");
            shown = true;
        } else {
            add(name);
        }
    }
    if (answer == Answer::Close) {
        add("(closed)");
    } else if (!shown) {
        add(std::string("[") + ButtonNames({pressed}) + "]");
    }
    return result + row + "\n";
}

std::string FormatExitReadable(const std::string& program, DWORD exitCode) {
    // With no separator, find_last_of returns npos, and npos + 1 wraps to 0, keeping the whole
    // string. "Z:\build\tarvex.exe" gives "tarvex.exe".
    std::string name = program.substr(program.find_last_of("\\/:") + 1);
    // The extension is compared in lower case, so ".EXE" is dropped as well; a name of four
    // characters or fewer is left whole.
    if (name.size() > 4) {
        std::string extension = name.substr(name.size() - 4);
        for (char& c : extension) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (extension == ".exe") {
            name.resize(name.size() - 4);
        }
    }
    return name + " exited with status " + std::to_string(exitCode);
}

bool CanCreateWindows(std::string* why) {
    // A 1×1 hidden popup used only as a probe; UniqueWindow destroys it when the function returns.
    const win32::UniqueWindow probe(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                                    nullptr, GetModuleHandleA(nullptr), nullptr));
    if (!probe) {
        if (why != nullptr) {
            *why = "no window can be created (error " + std::to_string(GetLastError()) +
                   "): Wine needs an X display; set DISPLAY or run under xvfb-run -a";
        }
        return false;
    }
    return true;
}

namespace {

std::wstring WideFromUtf8(const std::string& text) {
    // Empty input returns at once, since a zero length makes MultiByteToWideChar fail rather than
    // return 0 characters.
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // The first call only measures the wide length; the second fills the buffer of that size.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

} // namespace

Process Process::Start(const std::string& program, const std::vector<std::string>& args,
                       std::string* error, bool utf8) {
    std::string commandLine = BuildCommandLine(program, args);
    PROCESS_INFORMATION info{};
    Process process;
    // Ended with the job's last handle, which only this process holds.
    process.job_.Reset(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing job_, its only handle, terminates every process in the job.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!process.job_ ||
        !SetInformationJobObject(process.job_.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
        if (error != nullptr) {
            *error = "cannot make a job for " + program + " (error " +
                     std::to_string(GetLastError()) + ")";
        }
        return Process();
    }
    // Suspended until it is in the job, so that nothing it does escapes it.
    constexpr DWORD flags = CREATE_SUSPENDED;
    BOOL started = FALSE;
    if (utf8) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const std::wstring wideProgram = WideFromUtf8(program);
        std::wstring wideCommandLine = WideFromUtf8(commandLine);
        // Passing program as the application name starts that file rather than the command line's
        // first word. The command line buffer is writable because CreateProcessW may change it.
        started = CreateProcessW(wideProgram.c_str(), wideCommandLine.data(), nullptr, nullptr,
                                 FALSE, flags, nullptr, nullptr, &startup, &info);
    } else {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                 flags, nullptr, nullptr, &startup, &info);
    }
    if (!started) {
        if (error != nullptr) {
            *error = "cannot start " + program + " (error " + std::to_string(GetLastError()) + ")";
        }
        return Process();
    }
    // The handles are owned from here on, so on the failure below the returned-from local's
    // destructor kills the suspended child and closes them.
    process.process_.Reset(info.hProcess);
    process.thread_.Reset(info.hThread);
    process.id_ = info.dwProcessId;
    if (!AssignProcessToJobObject(process.job_.Get(), info.hProcess) ||
        ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
        if (error != nullptr) {
            *error = "cannot start " + program + " in its job (error " +
                     std::to_string(GetLastError()) + ")";
        }
        return Process(); // the job's handle closes and ends it
    }
    return process;
}

Process::~Process() {
    // Kill ends a running child first; the members' destructors then close the handles, the job's
    // last.
    Kill();
}

Process::Process(Process&& other) noexcept
    : job_(std::move(other.job_)), process_(std::move(other.process_)),
      thread_(std::move(other.thread_)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The process this object held is ended before its handles are replaced by the other's.
        Kill();
        job_ = std::move(other.job_);
        process_ = std::move(other.process_);
        thread_ = std::move(other.thread_);
        // The source's id is set to 0, so Id() on a moved-from object reads 0.
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool Process::Running() const {
    // A zero-timeout wait that times out means the process has not ended; an empty handle counts
    // as not running.
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(milliseconds timeout, DWORD* exitCode) const {
    if (!process_ ||
        WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return false;
    }
    if (exitCode != nullptr) {
        GetExitCodeProcess(process_.Get(), exitCode);
    }
    return true;
}

bool Process::WaitForIdle(milliseconds timeout) const {
    // WaitForInputIdle returns 0 once the program is idle; a timeout or a failure gives false.
    return process_ && WaitForInputIdle(process_.Get(), static_cast<DWORD>(timeout.count())) == 0;
}

void Process::Kill() {
    if (Running()) {
        // Ends the process with exit code 0xDEAD, then waits up to 5 s for the termination to take
        // effect.
        TerminateProcess(process_.Get(), 0xDEAD);
        WaitForSingleObject(process_.Get(), 5000);
    }
}

std::optional<FoundBox> BoxWatcher::NextBox(Clock::time_point deadline) {
    for (;;) {
        // The windows are listed again on each pass, and handled_ skips those already returned.
        for (HWND window : TopLevelWindowsOf(process_.Id())) {
            // A box is read once it is shown: before, its controls may not
            // have their final text and visibility yet.
            if (handled_.count(window) != 0 || !IsWindowVisible(window) || !IsMessageBox(window)) {
                continue;
            }
            handled_.insert(window);
            return FoundBox{window, ReadBox(window, texts_)};
        }
        // The process end and the deadline are checked only after a full scan, so a box found in
        // that scan is returned even if the process has already ended.
        if (!process_.Running() || Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool BoxWatcher::AnswerBox(const FoundBox& box, Answer answer, Clock::time_point deadline) {
    if (answer == Answer::Close) {
        // Posted rather than sent, so the driver does not wait on the box's thread while the box
        // handles the message.
        PostMessageA(box.window, WM_CLOSE, 0, 0);
    } else {
        const int id = ButtonId(answer);
        // Imitates a button's click notification, with the button's handle as lParam.
        PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box.window, id)));
    }
    // The box counts as gone once it is destroyed or hidden.
    while (IsWindow(box.window) && IsWindowVisible(box.window)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

RunResult RunAndAnswer(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options) {
    RunResult result;
    // Checked first, so a missing display is reported as an error rather than as a run with no
    // boxes.
    if (!CanCreateWindows(&result.error)) {
        return result;
    }
    Process process = Process::Start(program, args, &result.error, options.utf8Arguments);
    if (!process.Started()) {
        return result;
    }
    const Clock::time_point deadline = Clock::now() + options.timeout;
    BoxWatcher watcher(process, options.texts);
    // NextBox and AnswerBox share the run's single deadline.
    while (auto box = watcher.NextBox(deadline)) {
        const std::size_t index = result.boxes.size();
        result.boxes.push_back(box->record);
        // With answers {No}, the first box gets No and every later box gets OK.
        const Answer answer = index < options.answers.size() ? options.answers[index] : Answer::Ok;
        result.answers.push_back(answer);
        const bool gone = watcher.AnswerBox(*box, answer, deadline);
        // The callback runs even for a box that did not go away, before the loop stops.
        if (options.onAnswered) {
            options.onAnswered(box->record, answer);
        }
        if (!gone) {
            break;
        }
    }
    // Clamped at zero, so a deadline that has already passed still gives one zero-wait check for
    // exit.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (process.WaitForExit(std::max(left, milliseconds(0)), &result.exitCode)) {
        result.exited = true;
        return result;
    }
    result.timedOut = true;
    result.error = "timed out after " + std::to_string(options.timeout.count()) +
                   " ms; the program was killed";
    process.Kill();
    return result;
}

HWND FindProcessWindow(const Process& process, const std::string& title, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        for (HWND window : TopLevelWindowsOf(process.Id())) {
            // Windows of class "#32770" are skipped, so a dialog with the same title never
            // matches. The title is read through the ANSI calls.
            if (IsWindowVisible(window) && ClassNameOf(window) != kDialogClass &&
                WindowTextOf(window) == title) {
                return window;
            }
        }
        if (!process.Running() || Clock::now() >= deadline) {
            return nullptr;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

namespace {

// A window's text through the A or the W pair of user32's calls.
template <class Char>
std::basic_string<Char> TextThrough(HWND window, int(WINAPI* lengthOf)(HWND),
                                    int(WINAPI* textOf)(HWND, Char*, int)) {
    // The reported length may be larger than the text; the actual count comes from the copy, and
    // the buffer has one more character for the terminator.
    const int length = lengthOf(window);
    if (length <= 0) {
        return {};
    }
    std::basic_string<Char> text(static_cast<std::size_t>(length) + 1, Char{});
    const int copied = textOf(window, text.data(), length + 1);
    // A failed copy leaves an empty string.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

std::string WindowTextOf(HWND window, TextCoding coding) {
    // The wide text is converted by win32::WideToWtf8.
    if (coding == TextCoding::Utf8) {
        return win32::WideToWtf8(
            TextThrough<wchar_t>(window, GetWindowTextLengthW, GetWindowTextW));
    }
    return TextThrough<char>(window, GetWindowTextLengthA, GetWindowTextA);
}

std::string ClassNameOf(HWND window) {
    std::array<char, 256> name{};
    // Class names longer than the buffer are cut short by GetClassNameA.
    const int length = GetClassNameA(window, name.data(), static_cast<int>(name.size()));
    return std::string(name.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

std::vector<HWND> ChildWindowsOf(HWND parent) {
    std::vector<HWND> children;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the next one below it; grandchildren are
    // not visited.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

HWND ChildWithText(HWND parent, const std::string& text) {
    // The first match in z-order wins, and texts are compared as read through the ANSI calls.
    for (HWND child : ChildWindowsOf(parent)) {
        if (WindowTextOf(child) == text) {
            return child;
        }
    }
    return nullptr;
}

RECT RectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // A null source window means screen coordinates; the RECT is read as its two corner POINTs.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND FocusOfThreadOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // A thread id of 0 means the window is not valid.
    if (thread == 0 || !GetGUIThreadInfo(thread, &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

bool SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, milliseconds timeout,
                LRESULT* result) {
    DWORD_PTR answer = 0;
    // SendMessageTimeoutA returns 0 both on failure and on timeout.
    if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL,
                            static_cast<UINT>(timeout.count()), &answer) == 0) {
        return false;
    }
    if (result != nullptr) {
        *result = static_cast<LRESULT>(answer);
    }
    return true;
}

bool TitleBarShowsIcon(HWND window, HICON icon, milliseconds patience) {
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    // The icon is drawn on black and on white; a pixel that is the same on both is opaque, and the
    // rest are transparent.
    const Picture onBlack = DrawIconOn(icon, width, height, RGB(0, 0, 0));
    const Picture onWhite = DrawIconOn(icon, width, height, RGB(255, 255, 255));
    if (onBlack.pixels.empty() || onBlack.pixels.size() != onWhite.pixels.size()) {
        return false;
    }
    // Opaque: the same on either background.
    std::vector<Point> opaque;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (onBlack.At(x, y) == onWhite.At(x, y)) {
                opaque.push_back(Point{x, y});
            }
        }
    }
    // For example, a 16×16 icon needs at least 64 opaque pixels.
    if (opaque.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4) {
        return false; // too little of it to be recognised
    }
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        RECT outer{};
        POINT client{0, 0};
        if (GetWindowRect(window, &outer) && ClientToScreen(window, &client)) {
            // The band spans the window's full outer width, from its top edge down to the top of
            // the client area.
            const RECT titleBar{outer.left, outer.top, outer.right, client.y};
            // Only the opaque pixels are compared, so whatever shows through the transparent ones
            // does not matter.
            if (Contains(CaptureScreenArea(titleBar), onBlack, opaque)) {
                return true;
            }
        }
        // Stops early once the window has been destroyed.
        if (Clock::now() >= deadline || !IsWindow(window)) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool WaitUntil(const std::function<bool()>& condition, Clock::time_point deadline) {
    for (;;) {
        // The condition is tested before the deadline, so even a deadline that has already passed
        // gives it one try.
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

} // namespace tarvex::e2e
