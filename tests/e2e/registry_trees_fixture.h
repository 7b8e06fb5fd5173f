// A test that writes some trees of the prefix's registry: they are deleted
// before and after it, so that every test starts without them.
#pragma once

#include "registry_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarvex::e2e {

class RegistryTreesTest : public ::testing::Test {
protected:
    explicit RegistryTreesTest(std::vector<std::string> trees) : trees_(std::move(trees)) {}
    void SetUp() override { DeleteTrees(); }
    void TearDown() override { DeleteTrees(); }

private:
    void DeleteTrees() const {
        for (const std::string& key : trees_) {
            ASSERT_TRUE(DeleteTree(key)) << key;
        }
    }

    std::vector<std::string> trees_;
};

} // namespace tarvex::e2e
