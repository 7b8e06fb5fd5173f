// tarvex.exe's main dialog (no argument) under Wine, driven from this
// process through user32 as a user would drive it: the window and its nine
// controls, the boxes as the prefix's registry has them, Apply, the
// keyboard, Exit and the close button, and a registry error while the
// boxes are read at show time.
#include "registry_helper.h"
#include "tools/driver/command_line_builder.h"
#include "tools/driver/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tarvex::e2e {
namespace {

const std::string kTarvex = WindowsPathOf(TARVEX_EXE);
const std::string kTitle = "Tarvex";
constexpr milliseconds kPatience{10000};
// The first window of a test run may take Wine ten seconds or more.
constexpr milliseconds kFirstWindowPatience = kDefaultTimeout;

struct FileType {
    std::string extension;
    std::string progId;
    std::string description;
    std::string icon;
};

// The seven types with the keys Apply writes for them.
const std::vector<FileType> kTypes{
    {".qpi", "QuorvenProject", "Quorven Project Information",
     "c:\\quorven\\images\\QuorvenProject.ico"},
    {".qpr", "QuorvenProjectSource", "Quorven Project Main Source",
     "c:\\quorven\\images\\qprfile.ico"},
    {".qpk", "QuorvenPackage", "Quorven Package File", "c:\\quorven\\images\\quorvenpackage.ico"},
    {".qfm", "QuorvenForm", "Quorven Form File", "c:\\quorven\\images\\QuorvenForm.ico"},
    {".pas", "QuorvenUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
    {".pp", "QuorvenFPCUnit", "Object Pascal Unit", "c:\\quorven\\images\\QuorvenSource.ico"},
    {".inc", "QuorvenInclude", "Object Pascal Include File",
     "c:\\quorven\\images\\includefile.ico"},
};
const std::string kVerb = "Open with Quorven IDE";
const std::string kCommand = "c:\\quorven\\quorven.exe \"%1\"";

const FileType& TypeOf(const std::string& extension) {
    for (const FileType& type : kTypes) {
        if (type.extension == extension) {
            return type;
        }
    }
    std::abort(); // a typing error in a test
}

// Where each control stands, in tab order; a width of 0 marks a check box,
// which sizes itself to its caption.
struct ControlPlace {
    std::string caption;
    int left;
    int top;
    int width;
    int height;
};
const std::vector<ControlPlace> kControls{
    {".qpi", 8, 8, 0, 0},   {".qpr", 64, 8, 0, 0},       {".qfm", 8, 40, 0, 0},
    {".qpk", 120, 8, 0, 0}, {".pas", 8, 72, 0, 0},       {".inc", 64, 40, 0, 0},
    {".pp", 64, 72, 0, 0},  {"Apply", 104, 136, 72, 25}, {"Exit", 8, 136, 72, 25},
};

// An icon of a program file at the small icon size, as the program loads
// it for its title bar.
class ProgramIcon {
public:
    ProgramIcon(const std::string& program, const char* name)
        : module_(LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        if (module_) {
            icon_.Reset(static_cast<HICON>(
                LoadImageA(module_.Get(), name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                           GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
        }
    }
    HICON Get() const { return icon_.Get(); }

private:
    // The icon goes before the module it was loaded from.
    win32::UniqueModule module_;
    win32::UniqueIcon icon_;
};

const std::string kOtherProgId = "Other.Editor";
const std::string kBystander = "HKCR\\TarvexBystander";

std::string Hkcr(const std::string& key) {
    return "HKCR\\" + key;
}

void RegAdd(const std::string& key, const std::string& type, const std::string& data) {
    const CapturedRun run = RunReg({"add", key, "/ve", "/t", type, "/d", data, "/f"});
    ASSERT_TRUE(run.started && run.exitCode == 0) << "reg add " << key << ": " << run.output;
}

void WriteDefault(const std::string& key, const std::string& text, DWORD type = REG_SZ) {
    ASSERT_TRUE(CreateKeyWithDefault(key, type, text)) << key;
}

// The five keys of a complete association of the IDE.
void WriteAssociation(const FileType& type) {
    WriteDefault(Hkcr(type.extension), type.progId);
    WriteDefault(Hkcr(type.progId), type.description);
    WriteDefault(Hkcr(type.progId + "\\DefaultIcon"), type.icon);
    WriteDefault(Hkcr(type.progId + "\\shell\\open"), kVerb);
    WriteDefault(Hkcr(type.progId + "\\shell\\open\\command"), kCommand);
}

// An association with another program, which counts as one all the same.
void WriteOtherAssociation(const std::string& extension) {
    WriteDefault(Hkcr(extension), kOtherProgId);
    WriteDefault(Hkcr(kOtherProgId), "Another editor");
    WriteDefault(Hkcr(kOtherProgId + "\\shell\\open\\command"), "%ProgramFiles%\\editor.exe \"%1\"",
                 REG_EXPAND_SZ);
}

std::string StringAt(const std::string& key) {
    const auto value = ReadDefault(key);
    if (!value) {
        return "(missing)";
    }
    if (value->type != REG_SZ) {
        return "(type " + std::to_string(value->type) + ")";
    }
    return value->data;
}

void ExpectAssociated(const FileType& type) {
    SCOPED_TRACE(type.extension);
    EXPECT_EQ(StringAt(Hkcr(type.extension)), type.progId);
    EXPECT_EQ(StringAt(Hkcr(type.progId)), type.description);
    EXPECT_EQ(StringAt(Hkcr(type.progId + "\\DefaultIcon")), type.icon);
    EXPECT_EQ(StringAt(Hkcr(type.progId + "\\shell\\open")), kVerb);
    EXPECT_EQ(StringAt(Hkcr(type.progId + "\\shell\\open\\command")), kCommand);
}

void ExpectAbsent(const FileType& type) {
    EXPECT_FALSE(KeyExists(Hkcr(type.extension))) << type.extension;
    EXPECT_FALSE(KeyExists(Hkcr(type.progId))) << type.progId;
}

// Every case starts and ends without any key of the seven types, of the
// other program and of the bystander.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override {
        process_.Kill();
        Clean();
    }
    static void Clean() {
        std::vector<std::string> keys{Hkcr(kOtherProgId), kBystander};
        for (const FileType& type : kTypes) {
            keys.push_back(Hkcr(type.extension));
            keys.push_back(Hkcr(type.progId));
        }
        for (const std::string& key : keys) {
            ASSERT_TRUE(DeleteTree(key)) << key;
        }
    }

    // Starts tarvex.exe with no argument.
    void Start() {
        std::string error;
        process_ = Process::Start(kTarvex, {}, &error);
        ASSERT_TRUE(process_.Started()) << error;
    }
    // Waits for the dialog to show and the program to wait for input.
    void WaitForDialog() {
        window_ = FindProcessWindow(process_, kTitle, kFirstWindowPatience);
        ASSERT_NE(window_, nullptr) << "no window titled " << kTitle;
        ASSERT_TRUE(process_.WaitForIdle(kPatience));
        // Just after a slow first window, Wine may refuse messages sent to
        // the program for a few milliseconds more.
        ASSERT_TRUE(WaitUntil([&] { return SendWithin(window_, WM_NULL, 0, 0, kPatience); },
                              Clock::now() + kPatience))
            << "the dialog does not answer";
    }
    void Open() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(WaitForDialog());
    }

    HWND Control(const std::string& caption) const {
        HWND control = ChildWithText(window_, caption);
        EXPECT_NE(control, nullptr) << "no control " << caption;
        return control;
    }
    // The captions of the ticked boxes, in tab order.
    std::vector<std::string> Ticked() const {
        std::vector<std::string> ticked;
        for (const ControlPlace& place : kControls) {
            LRESULT state = BST_UNCHECKED;
            HWND control = ChildWithText(window_, place.caption);
            if (control != nullptr && SendWithin(control, BM_GETCHECK, 0, 0, kPatience, &state) &&
                state == BST_CHECKED) {
                ticked.push_back(place.caption);
            }
        }
        return ticked;
    }
    // A click as the mouse gives it (BM_CLICK); returns once the program
    // has handled it.
    void Click(const std::string& caption) const {
        HWND control = Control(caption);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(SendWithin(control, BM_CLICK, 0, 0, kPatience)) << caption;
    }
    std::string FocusedCaption() const {
        HWND focus = FocusOfThreadOf(window_);
        return focus == nullptr ? "(none)" : WindowTextOf(focus);
    }
    // A key pressed and released on the focused control, as the keyboard
    // driver queues it to the focused window.
    void PostKey(WPARAM key) const {
        HWND focus = FocusOfThreadOf(window_);
        ASSERT_NE(focus, nullptr);
        const UINT scan = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        const LPARAM down = 1 | static_cast<LPARAM>(scan << 16);
        const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
        ASSERT_TRUE(PostMessageA(focus, WM_KEYDOWN, key, down));
        ASSERT_TRUE(PostMessageA(focus, WM_KEYUP, key, up));
    }
    // Tab, and the caption of the control that took the focus.
    std::string Tab() const {
        HWND before = FocusOfThreadOf(window_);
        PostKey(VK_TAB);
        if (!WaitUntil([&] { return FocusOfThreadOf(window_) != before; },
                       Clock::now() + kPatience)) {
            return "(focus stayed on " + FocusedCaption() + ")";
        }
        return FocusedCaption();
    }
    // Space on the focused box; its state once the program handled it.
    std::vector<std::string> Space() const {
        const std::vector<std::string> before = Ticked();
        PostKey(VK_SPACE);
        WaitUntil([&] { return Ticked() != before; }, Clock::now() + kPatience);
        return Ticked();
    }
    bool DialogShown() const { return IsWindow(window_) && IsWindowVisible(window_); }
    void ExpectEndsWithStatusZero() {
        DWORD status = 1;
        ASSERT_TRUE(process_.WaitForExit(kPatience, &status)) << "tarvex.exe still runs";
        EXPECT_EQ(status, 0u);
    }

    Process process_;
    HWND window_ = nullptr;
};

TEST_F(Dialog, IsAFixedCentredWindowOfItsOwnWithNineControlsInTabOrder) {
    ASSERT_NO_FATAL_FAILURE(Open());

    EXPECT_NE(ClassNameOf(window_), "#32770");
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right - client.left, 187);
    EXPECT_EQ(client.bottom - client.top, 169);

    const LONG_PTR style = GetWindowLongPtrA(window_, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(window_, GWL_EXSTYLE);
    const LONG_PTR wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    const LONG_PTR wantedEx = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    EXPECT_EQ(exStyle & wantedEx, wantedEx);

    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window_, &outer));
    // Twice the centres, to stay in whole pixels.
    EXPECT_NEAR(outer.left + outer.right, area.left + area.right, 4);
    EXPECT_NEAR(outer.top + outer.bottom, area.top + area.bottom, 4);

    const ProgramIcon icon(kTarvex, "MAINICON");
    ASSERT_NE(icon.Get(), nullptr) << "tarvex.exe has no MAINICON";
    EXPECT_TRUE(TitleBarShowsIcon(window_, icon.Get(), kPatience)) << "MAINICON not on the window";

    std::vector<std::string> zOrder;
    for (HWND child : ChildWindowsOf(window_)) {
        zOrder.push_back(WindowTextOf(child));
    }
    std::vector<std::string> tabOrder;
    for (const ControlPlace& place : kControls) {
        tabOrder.push_back(place.caption);
    }
    EXPECT_EQ(zOrder, tabOrder);

    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlPlace& place = kControls[i];
        SCOPED_TRACE(place.caption);
        HWND control = Control(place.caption);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassNameOf(control), "Button");
        const LONG_PTR controlStyle = GetWindowLongPtrA(control, GWL_STYLE);
        const bool checkBox = place.width == 0;
        EXPECT_EQ(controlStyle & BS_TYPEMASK, checkBox ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
        EXPECT_NE(controlStyle & WS_TABSTOP, 0);
        const RECT rect = RectInParent(control);
        EXPECT_EQ(rect.left, place.left);
        EXPECT_EQ(rect.top, place.top);
        if (checkBox) {
            EXPECT_GT(rect.right - rect.left, 0);
            EXPECT_GT(rect.bottom - rect.top, 0);
        } else {
            EXPECT_EQ(rect.right - rect.left, place.width);
            EXPECT_EQ(rect.bottom - rect.top, place.height);
        }
        const std::string& next = kControls[(i + 1) % kControls.size()].caption;
        EXPECT_EQ(WindowTextOf(GetNextDlgTabItem(window_, control, FALSE)), next);
    }

    HWND first = Control(".qpi");
    EXPECT_TRUE(
        WaitUntil([&] { return FocusOfThreadOf(window_) == first; }, Clock::now() + kPatience))
        << "focus on " << FocusedCaption();
}

TEST_F(Dialog, TicksExactlyTheBoxesOfCompleteAssociations) {
    // Complete: the IDE's own, and another program's with an expandable command.
    RegAdd("HKCR\\.qpi", "REG_SZ", "QuorvenProject");
    RegAdd("HKCR\\QuorvenProject", "REG_SZ", "Quorven Project Information");
    RegAdd("HKCR\\QuorvenProject\\shell\\open\\command", "REG_SZ", kCommand);
    RegAdd("HKCR\\.pas", "REG_SZ", kOtherProgId);
    RegAdd(Hkcr(kOtherProgId), "REG_SZ", "Another editor");
    RegAdd(Hkcr(kOtherProgId + "\\shell\\open\\command"), "REG_EXPAND_SZ",
           "%ProgramFiles%\\editor.exe");
    // Incomplete: no command key; an empty command; a ProgID without a key.
    RegAdd("HKCR\\.qfm", "REG_SZ", "QuorvenForm");
    RegAdd("HKCR\\QuorvenForm", "REG_SZ", "Quorven Form File");
    RegAdd("HKCR\\.pp", "REG_SZ", "QuorvenFPCUnit");
    RegAdd("HKCR\\QuorvenFPCUnit", "REG_SZ", "Object Pascal Unit");
    RegAdd("HKCR\\QuorvenFPCUnit\\shell\\open\\command", "REG_SZ", "");
    RegAdd("HKCR\\.inc", "REG_SZ", "QuorvenInclude");

    ASSERT_NO_FATAL_FAILURE(Open());

    EXPECT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".pas"}));
}

TEST_F(Dialog, ApplyWritesTheTickedTypesRemovesTheOthersAndStaysOpen) {
    WriteAssociation(TypeOf(".qpk"));
    WriteAssociation(TypeOf(".pas"));
    WriteDefault(kBystander, "keep me");
    WriteDefault(kBystander + "\\Inner", "and me");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Ticked(), (std::vector<std::string>{".qpk", ".pas"}));

    // An association made behind the dialog's back, its box left unticked:
    // the user did not ask to remove it.
    WriteAssociation(TypeOf(".inc"));
    Click(".qpi");
    Click(".qpr");
    Click(".pas");
    ASSERT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".qpr", ".qpk"}));
    Click("Apply");
    ASSERT_TRUE(process_.WaitForIdle(kPatience));

    for (const FileType& type : kTypes) {
        if (type.extension == ".qpi" || type.extension == ".qpr" || type.extension == ".qpk" ||
            type.extension == ".inc") {
            ExpectAssociated(type);
        } else {
            ExpectAbsent(type);
        }
    }
    EXPECT_EQ(StringAt(kBystander), "keep me");
    EXPECT_EQ(StringAt(kBystander + "\\Inner"), "and me");
    EXPECT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".qpr", ".qpk", ".inc"}));
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(process_.Running());
}

TEST_F(Dialog, ApplyWithNothingChangedKeepsWhatWasShown) {
    WriteAssociation(TypeOf(".qpi"));
    WriteOtherAssociation(".pas");
    // Incomplete, so shown unticked: a box the user did not untick asks for
    // no removal, so it stays as it is.
    WriteDefault("HKCR\\.qfm", "QuorvenForm");
    WriteDefault("HKCR\\QuorvenForm", "Quorven Form File");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".pas"}));

    Click("Apply");
    ASSERT_TRUE(process_.WaitForIdle(kPatience));

    ExpectAssociated(TypeOf(".qpi"));
    ExpectAssociated(TypeOf(".pas"));
    for (const std::string extension : {".qpr", ".qpk", ".pp", ".inc"}) {
        ExpectAbsent(TypeOf(extension));
    }
    EXPECT_EQ(StringAt("HKCR\\.qfm"), "QuorvenForm");
    EXPECT_EQ(StringAt("HKCR\\QuorvenForm"), "Quorven Form File");
    EXPECT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".pas"}));
    EXPECT_TRUE(DialogShown());
}

// Extension keys of the seven types that name a system tree and another
// extension key show unticked; Apply without touching them deletes nothing.
TEST_F(Dialog, ApplyWithoutTouchingABoxDeletesNoSystemKey) {
    WriteDefault("HKCR\\.inc", "CLSID");
    WriteDefault("HKCR\\.pp", "Folder");
    WriteDefault("HKCR\\.qfm", ".qpi");
    WriteAssociation(TypeOf(".qpi"));
    const auto countKeys = [](const char* path) {
        win32::UniqueHkey key;
        DWORD subKeys = 0;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
            RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        return subKeys;
    };
    const DWORD clsid = countKeys("CLSID");
    const DWORD folder = countKeys("Folder");
    ASSERT_GT(clsid, 10u);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Ticked(), (std::vector<std::string>{".qpi"}));
    Click("Apply");
    ASSERT_TRUE(process_.WaitForIdle(kPatience));
    EXPECT_EQ(countKeys("CLSID"), clsid);
    EXPECT_EQ(countKeys("Folder"), folder);
    ExpectAssociated(TypeOf(".qpi"));
    EXPECT_EQ(StringAt("HKCR\\.inc"), "CLSID");
    EXPECT_EQ(StringAt("HKCR\\.pp"), "Folder");
    EXPECT_EQ(StringAt("HKCR\\.qfm"), ".qpi");
}

// Keys named with zero characters (only the native calls make them) inside
// the association's trees go with them; a key beside them whose name only
// begins like the ProgID's stays. The dialog answers again after Apply.
TEST_F(Dialog, ApplyTakesZeroNamedKeysWithTheTreesOfAnUntickedBox) {
    const std::string zero(1, '\0');
    const std::string beside = Hkcr("QuorvenProject" + zero + "evil");
    WriteAssociation(TypeOf(".qpi"));
    for (const std::string& path :
         {Hkcr(".qpi\\" + zero), Hkcr("QuorvenProject\\" + zero + "x\\" + zero), beside}) {
        ASSERT_TRUE(CreateCountedKey(path)) << path.size();
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Ticked(), (std::vector<std::string>{".qpi"}));
    Click(".qpi");
    Click("Apply");
    ASSERT_TRUE(process_.WaitForIdle(kPatience));
    EXPECT_TRUE(Ticked().empty());
    EXPECT_FALSE(CountedKeyExists(Hkcr(".qpi")));
    EXPECT_FALSE(CountedKeyExists(Hkcr("QuorvenProject")));
    EXPECT_TRUE(CountedKeyExists(beside));
    EXPECT_TRUE(DeleteTree(beside));
}

TEST_F(Dialog, TabWalksTheControlsInOrderAndSpaceTogglesABox) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(WaitUntil([&] { return FocusedCaption() == ".qpi"; }, Clock::now() + kPatience));

    std::vector<std::string> walked;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        walked.push_back(Tab());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{".qpr", ".qfm", ".qpk", ".pas", ".inc", ".pp",
                                                "Apply", "Exit", ".qpi"}));

    ASSERT_EQ(FocusedCaption(), ".qpi");
    EXPECT_EQ(Space(), std::vector<std::string>{".qpi"});
    EXPECT_TRUE(Space().empty());
    EXPECT_EQ(FocusedCaption(), ".qpi");
    EXPECT_FALSE(KeyExists("HKCR\\.qpi")) << "a box alone writes nothing";
    EXPECT_TRUE(DialogShown());
}

// Ways to leave the dialog: all end the program at once, quietly, with
// status 0 and the boxes' changes dropped.
enum class Leave { ExitButton, CloseMessage, CloseCommand };

class DialogLeave : public Dialog, public ::testing::WithParamInterface<Leave> {};

TEST_P(DialogLeave, EndsWithStatusZeroAndLeavesTheRegistryAlone) {
    WriteOtherAssociation(".qpi");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Ticked(), std::vector<std::string>{".qpi"});
    Click(".qpi");
    Click(".qpr");
    ASSERT_EQ(Ticked(), std::vector<std::string>{".qpr"});

    BoxWatcher watcher(process_);
    switch (GetParam()) {
    case Leave::ExitButton:
        // The program may be gone before it answers.
        PostMessageA(Control("Exit"), BM_CLICK, 0, 0);
        break;
    case Leave::CloseMessage:
        PostMessageA(window_, WM_CLOSE, 0, 0);
        break;
    case Leave::CloseCommand:
        PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    const auto box = watcher.NextBox(Clock::now() + kPatience);
    EXPECT_FALSE(box) << "a box appeared: " << FormatBoxLine(box->record);
    if (box) {
        watcher.AnswerBox(*box, Answer::Cancel, Clock::now() + kPatience);
    }
    ExpectEndsWithStatusZero();

    EXPECT_EQ(StringAt("HKCR\\.qpi"), kOtherProgId);
    EXPECT_TRUE(KeyExists(Hkcr(kOtherProgId + "\\shell\\open\\command")));
    ExpectAbsent(TypeOf(".qpr"));
    EXPECT_FALSE(KeyExists("HKCR\\QuorvenProject"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogLeave,
                         ::testing::Values(Leave::ExitButton, Leave::CloseMessage,
                                           Leave::CloseCommand),
                         [](const ::testing::TestParamInfo<Leave>& instance) -> std::string {
                             switch (instance.param) {
                             case Leave::ExitButton:
                                 return "ExitButton";
                             case Leave::CloseMessage:
                                 return "CloseMessage";
                             case Leave::CloseCommand:
                                 return "CloseCommand";
                             }
                             return "Unknown";
                         });

// A default value of .qfm that is no string: reading the boxes at show time
// fails at .qfm, after the types before it in the table were read.
class DialogRegistryError : public Dialog, public ::testing::WithParamInterface<Answer> {
protected:
    void SetUp() override {
        Dialog::SetUp();
        WriteAssociation(TypeOf(".qpi"));
        WriteAssociation(TypeOf(".qpk"));
        WriteAssociation(TypeOf(".pas"));
        WriteDefault("HKCR\\.qfm", std::string("\x01\x00\x00\x00", 4), REG_DWORD);
    }
};

TEST_P(DialogRegistryError, IsReportedBeforeTheDialogShows) {
    ASSERT_NO_FATAL_FAILURE(Start());
    BoxWatcher watcher(process_);
    const auto box = watcher.NextBox(Clock::now() + kPatience);
    ASSERT_TRUE(box) << "no error box";
    EXPECT_EQ(box->record.caption, "tarvex");
    EXPECT_EQ(box->record.text, "Invalid registry data type: \"\".\r\rPress OK to ignore and "
                                "risk data corruption.\rPress Cancel to kill the program.");
    EXPECT_EQ(box->record.buttons, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(box->record.icon, "error");
    EXPECT_EQ(FindProcessWindow(process_, kTitle, milliseconds(0)), nullptr)
        << "the dialog shows behind the box";
    ASSERT_TRUE(watcher.AnswerBox(*box, GetParam(), Clock::now() + kPatience));

    if (GetParam() == Answer::Cancel) {
        ExpectEndsWithStatusZero();
    } else {
        ASSERT_NO_FATAL_FAILURE(WaitForDialog());
        // The boxes after .qfm in the table keep their first state.
        EXPECT_EQ(Ticked(), (std::vector<std::string>{".qpi", ".qpk"}));
        EXPECT_FALSE(watcher.NextBox(Clock::now()));
        PostMessageA(window_, WM_CLOSE, 0, 0);
        ExpectEndsWithStatusZero();
    }
    const auto qfm = ReadDefault("HKCR\\.qfm");
    ASSERT_TRUE(qfm);
    EXPECT_EQ(qfm->type, static_cast<std::uint32_t>(REG_DWORD));
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogRegistryError,
                         ::testing::Values(Answer::Cancel, Answer::Ok),
                         [](const ::testing::TestParamInfo<Answer>& instance) {
                             return AnswerName(instance.param);
                         });

} // namespace
} // namespace tarvex::e2e
