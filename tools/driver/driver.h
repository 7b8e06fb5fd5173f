// Drives a Windows program from outside, as a user would: starts it with
// given arguments, finds the message boxes it shows (top-level windows of
// the dialog class "#32770" belonging to its process), reads their caption,
// text, buttons and icon, answers them, and reports the exit code. Used by
// the end-to-end tests and by tarvex-driver.exe.
#pragma once

#include "platform/win32/win32_handles.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarvex::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline constexpr milliseconds kDefaultTimeout{20000};

// How the texts of another program's windows are read: as an ANSI program
// reads them, through the ANSI code page with best fit (GetWindowTextA),
// or as the window holds them, in Unicode (GetWindowTextW), as UTF-8.
enum class TextCoding { Ansi, Utf8 };

// How to answer a message box: press one of its buttons, or close it
// (WM_CLOSE, as the title bar's close button or Alt+F4 do).
enum class Answer { Ok, Cancel, Yes, No, Close };
std::optional<Answer> ParseAnswer(const std::string& word); // "ok", "cancel", "yes", "no", "close"
std::string AnswerName(Answer answer);

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    // Ids of the buttons shown (IDOK, IDCANCEL, ...), in increasing order.
    std::vector<int> buttons;
    // "error", "question", "warning", "information", "none", or "?" when the
    // box shows an icon that is none of the system's.
    std::string icon;
};

// "OK", "Cancel", "OK,Cancel" ...
std::string ButtonNames(const std::vector<int>& buttons);
// The CLI's line for a box: BOX, caption, text with CR and LF shown as \r
// and \n, buttons and icon, separated by tabs.
std::string FormatBoxLine(const MessageBoxRecord& box);
// A box as a user reads it, for a person rather than a program: the caption
// (followed by the icon's kind when there is one, "Help: (question icon)"),
// then each line of the text indented by two spaces, with a line break
// wherever the box shows one (a CR or an LF; CR LF and LF CR are one), then
// the row of buttons, not indented, with the one pressed in brackets:
// "[OK]", "OK  [Cancel]", or "OK  (closed)" for a box closed from its title
// bar. Every line ends in \n.
std::string FormatBoxReadable(const MessageBoxRecord& box, Answer answer);
// "tarvex exited with status 0" for the program "Z:\\build\\tarvex.exe" (or
// a Unix path), with the exit code in decimal.
std::string FormatExitReadable(const std::string& program, DWORD exitCode);

// Whether this process can create a window at all. Under Wine that needs an
// X display; without one, no program shows anything and every run would
// look like a program that shows no message box.
bool CanCreateWindows(std::string* why);

// A started program. Its handles are closed, and the process killed if it
// still runs, when the object goes. It runs in a job of its own that ends
// it when the job's last handle closes, so that it never outlives the
// program that started it, however that one ends (killed, interrupted).
class Process {
public:
    // Starts program (a Windows path) with the arguments; on failure the
    // result is not Started() and error says why. With utf8, program and
    // arguments are UTF-8 and reach the program through CreateProcessW, as
    // typed in a Unicode console; otherwise they are ANSI (CreateProcessA).
    static Process Start(const std::string& program, const std::vector<std::string>& args,
                         std::string* error, bool utf8 = false);

    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return static_cast<bool>(process_); }
    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_.Get(); }
    bool Running() const;
    // Waits for the end of the process; true and its exit code when it ended
    // in time.
    bool WaitForExit(milliseconds timeout, DWORD* exitCode) const;
    // Waits until the program waits for input with nothing left to do
    // (WaitForInputIdle).
    bool WaitForIdle(milliseconds timeout) const;
    void Kill();

private:
    win32::UniqueKernelHandle job_;
    win32::UniqueKernelHandle process_;
    win32::UniqueKernelHandle thread_;
    DWORD id_ = 0;
};

// A message box found on the screen.
struct FoundBox {
    HWND window = nullptr;
    MessageBoxRecord record;
};

// Finds the message boxes of one process, one after the other, and never
// hands out the same box twice.
class BoxWatcher {
public:
    explicit BoxWatcher(const Process& process, TextCoding texts = TextCoding::Ansi)
        : process_(process), texts_(texts) {}

    // The next visible message box of the process not handed out before;
    // nothing when the process ended first or the deadline passed.
    std::optional<FoundBox> NextBox(Clock::time_point deadline);
    // Answers the box and waits until it is gone; false when it is still
    // there at the deadline.
    bool AnswerBox(const FoundBox& box, Answer answer, Clock::time_point deadline);

private:
    const Process& process_;
    TextCoding texts_;
    std::set<HWND> handled_;
};

struct RunOptions {
    // The answer to the n-th box; OK for every box past the end of the list.
    std::vector<Answer> answers;
    milliseconds timeout = kDefaultTimeout;
    // The arguments are UTF-8, to be passed as Unicode (see Process::Start).
    bool utf8Arguments = false;
    // How the boxes' captions and texts are read.
    TextCoding texts = TextCoding::Ansi;
    // Called with each box and its answer as soon as the box has been
    // answered (or would not go away), before the run goes on.
    std::function<void(const MessageBoxRecord&, Answer)> onAnswered = nullptr;
};

struct RunResult {
    std::vector<MessageBoxRecord> boxes;
    // How each box was answered, in the same order.
    std::vector<Answer> answers;
    bool exited = false;
    DWORD exitCode = 0;
    bool timedOut = false;
    // Why the run failed (no display, the program did not start, timeout,
    // a box that would not go away); empty when it ran to its end.
    std::string error;
    bool Completed() const { return exited && error.empty(); }
    // The boxes' texts, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& box : boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

// Runs the program to its end, recording and answering each message box it
// shows. At the timeout the process is killed and the result says so.
RunResult RunAndAnswer(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// A visible top-level window of the process that is not a message box, with
// the given title; null when none appears before the timeout.
HWND FindProcessWindow(const Process& process, const std::string& title,
                       milliseconds timeout = kDefaultTimeout);

// Windows of another process, read through user32 as a user's tools would.

std::string WindowTextOf(HWND window, TextCoding coding = TextCoding::Ansi);
std::string ClassNameOf(HWND window);
// The direct children of a window, in z-order (the order the dialog
// manager moves the focus in).
std::vector<HWND> ChildWindowsOf(HWND parent);
// The direct child with exactly that text; null when there is none.
HWND ChildWithText(HWND parent, const std::string& text);
// A child's window rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);
// The window with the keyboard focus in the thread that owns the window
// (GetGUIThreadInfo); null when that thread has none.
HWND FocusOfThreadOf(HWND window);
// Sends a message and waits until the window's thread has handled it;
// false when it could not be sent or was not handled within the timeout
// (a busy, hung or ended program).
bool SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, milliseconds timeout,
                LRESULT* result = nullptr);
// Whether the window's title bar shows the icon at the small icon size, as
// read from the screen (looked at again until the patience runs out, as
// the window may not be painted yet). Under Wine another process's icon
// handle cannot be had (WM_GETICON fails across processes), so the icon is
// found by its opaque pixels anywhere in the title bar.
bool TitleBarShowsIcon(HWND window, HICON icon, milliseconds patience);
// Polls the condition until it holds; false when the deadline passed first.
bool WaitUntil(const std::function<bool()>& condition, Clock::time_point deadline);

} // namespace tarvex::e2e
