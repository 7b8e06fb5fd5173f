// Compiled, never run: the portable headers after <windows.h>, which
// defines many of the Win32 names their constants stand for. None of their
// names may be one of its macros, and each constant must carry the value of
// the Win32 name it is named after.
#include <windows.h>

#include <shlobj.h>

#include "app/command_line.h"
#include "app/program.h"
#include "assoc/association.h"
#include "forms/unit1.h"
#include "platform/classes/application.h"
#include "platform/classes/registry.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/raw_registry.h"
#include "platform/shell.h"

namespace reg = tarvex::reg;
namespace gui = tarvex::gui;

// Error codes of the registry layer. Each must equal the Win32 code, so results of the real API
// compare directly with them.
static_assert(reg::kErrorSuccess == ERROR_SUCCESS);
static_assert(reg::kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(reg::kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(reg::kErrorInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(reg::kErrorOutOfMemory == ERROR_OUTOFMEMORY);
static_assert(reg::kErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(reg::kErrorBadPathname == ERROR_BAD_PATHNAME);
static_assert(reg::kErrorAlreadyExists == ERROR_ALREADY_EXISTS);
static_assert(reg::kErrorMoreData == ERROR_MORE_DATA);
static_assert(reg::kErrorNoMoreItems == ERROR_NO_MORE_ITEMS);
static_assert(reg::kErrorKeyDeleted == ERROR_KEY_DELETED);
static_assert(reg::kErrorBadKey == ERROR_BADKEY);
static_assert(reg::kErrorNoUnicodeTranslation == ERROR_NO_UNICODE_TRANSLATION);

// Value type tags, such as those the memory store keeps in each value's type field.
static_assert(reg::kRegNone == REG_NONE);
static_assert(reg::kRegSz == REG_SZ);
static_assert(reg::kRegExpandSz == REG_EXPAND_SZ);
static_assert(reg::kRegBinary == REG_BINARY);
static_assert(reg::kRegDword == REG_DWORD);
static_assert(reg::kRegLink == REG_LINK);
static_assert(reg::kRegMultiSz == REG_MULTI_SZ);
static_assert(reg::kRegQword == REG_QWORD);

// Access rights and creation options. The composite KEY_READ, KEY_WRITE and KEY_ALL_ACCESS are
// checked too, so the portable combinations must match the Win32 ones bit for bit.
static_assert(reg::kKeyQueryValue == KEY_QUERY_VALUE);
static_assert(reg::kKeySetValue == KEY_SET_VALUE);
static_assert(reg::kKeyCreateSubKey == KEY_CREATE_SUB_KEY);
static_assert(reg::kKeyEnumerateSubKeys == KEY_ENUMERATE_SUB_KEYS);
static_assert(reg::kKeyNotify == KEY_NOTIFY);
static_assert(reg::kKeyCreateLink == KEY_CREATE_LINK);
static_assert(reg::kDelete == DELETE);
static_assert(reg::kKeyRead == KEY_READ);
static_assert(reg::kKeyWrite == KEY_WRITE);
static_assert(reg::kKeyAllAccess == KEY_ALL_ACCESS);
static_assert(reg::kRegOptionNonVolatile == REG_OPTION_NON_VOLATILE);
static_assert(reg::kRegOptionCreateLink == REG_OPTION_CREATE_LINK);
static_assert(reg::kRegOptionOpenLink == REG_OPTION_OPEN_LINK);

// Box styles and button results. Tests compare shown flags against combinations such as OK-Cancel
// with the error icon.
static_assert(gui::kMbOk == MB_OK);
static_assert(gui::kMbOkCancel == MB_OKCANCEL);
static_assert(gui::kMbIconError == MB_ICONERROR);
static_assert(gui::kMbIconQuestion == MB_ICONQUESTION);
static_assert(gui::kMbIconWarning == MB_ICONWARNING);
static_assert(gui::kMbIconInformation == MB_ICONINFORMATION);
static_assert(gui::kIdOk == IDOK);
static_assert(gui::kIdCancel == IDCANCEL);

// The shell change event and flag used when associations change.
static_assert(tarvex::kShcneAssocChanged == SHCNE_ASSOCCHANGED);
static_assert(tarvex::kShcnfIdList == SHCNF_IDLIST);
