#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// A fixture for tests that read one slow recording: `record` fills a
// Recording once for the whole suite (CTest runs each test in a process of
// its own, so once per test process), and every test stops at its start with
// the recording's `error` when that is not empty. Recording is a struct with
// a std::string `error`; record leaves it empty on success.
template <typename Recording, void (*record)(Recording&)>
class RecordedOnce : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        recorded = std::make_unique<Recording>();
        record(*recorded);
    }
    static void TearDownTestSuite() { recorded.reset(); }
    void SetUp() override { ASSERT_EQ(recorded->error, "") << recorded->error; }

    static const Recording& recording() { return *recorded; }

private:
    static inline std::unique_ptr<Recording> recorded;
};

} // namespace testing_support
