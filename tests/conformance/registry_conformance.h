// One suite for every RawRegistry backend: the raw calls, and TRegistry over
// them. Each test program instantiates RegistryConformance and
// TRegistryConformance with its backend:
//
//   INSTANTIATE_TEST_SUITE_P(Memory, RegistryConformance,
//                            ::testing::Values(MemoryBackend()), BackendName);
//
// Every test works below a scratch key of its own, created fresh under the
// backend's root and deleted with its whole tree afterwards, so a run against
// the real registry touches nothing else.
#pragma once

#include "platform/classes/registry.h"
#include "platform/raw_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tarvex::conformance {

struct Backend {
    std::string name;
    // Makes the registry a test works on; called once per test.
    std::function<std::unique_ptr<reg::RawRegistry>()> make;
    // The predefined key the scratch keys live under.
    reg::Key root = reg::kCurrentUser;
    // Path below root of the key that holds every test's scratch key.
    std::string scratch = "Software\\TarvexConformance";
    // The NT path of an open key (WTF-8), as a link's SymbolicLinkValue
    // names its target.
    std::function<std::string(reg::RawRegistry&, reg::Key)> ntPath;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(const Backend& backend, std::ostream* out);

// The status of an Open/Create call and the key it handed out.
struct Opened {
    long status;
    reg::UniqueKey key;
};

class ConformanceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    reg::RawRegistry& Api() { return *api_; }
    // The test's own scratch key, open with KEY_ALL_ACCESS.
    reg::Key Scratch() const { return scratch_.Get(); }
    // Path of the scratch key below the backend's root.
    const std::string& ScratchPath() const { return scratchPath_; }

    Opened Open(reg::Key parent, const std::string& path,
                std::uint32_t access = reg::kKeyAllAccess);
    Opened Create(reg::Key parent, const std::string& path,
                  std::uint32_t access = reg::kKeyAllAccess);
    // Opens the key at path as itself when it is a link.
    Opened OpenLink(reg::Key parent, const std::string& path,
                    std::uint32_t access = reg::kKeyAllAccess);
    // Makes a link key at path below the scratch key whose target is the key
    // at targetPath below the scratch key (which need not exist).
    void MakeLink(const std::string& path, const std::string& targetPath);
    // The NT path of the key at path below the scratch key.
    std::string NtPathBelowScratch(const std::string& path);
    // Creates a key below the scratch key and closes it again.
    void MakeKey(const std::string& path);
    // SetValue with data from a buffer whose byte just past the data is
    // 'following' (advapi32 looks at that byte for string types).
    long Set(reg::Key key, const std::string& name, std::uint32_t type,
             const std::vector<std::uint8_t>& data, std::uint8_t following = 0xFF);
    // The value's type and data, fetched in one call into a large buffer.
    struct Fetched {
        long status = -1;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
    };
    Fetched Fetch(reg::Key key, const std::string& name);
    // Subkey names through EnumKey, up to ERROR_NO_MORE_ITEMS.
    std::vector<std::string> Enumerate(reg::Key key);
    // Deletes a key and everything below it; links are deleted themselves.
    void DeleteTree(reg::Key parent, const std::string& path);

private:
    std::unique_ptr<reg::RawRegistry> api_;
    reg::UniqueKey scratch_;
    std::string scratchPath_;
};

// The raw calls.
class RegistryConformance : public ConformanceTest {};
// TRegistry over them, with the test's scratch key as its root.
class TRegistryConformance : public ConformanceTest {};

// Bytes of a text, without a terminating zero.
std::vector<std::uint8_t> Bytes(const std::string& text);

} // namespace tarvex::conformance
