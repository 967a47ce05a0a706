#pragma once
// A test fixture that gives the local zone back after each test that changes it.
#include <string>

#include <gtest/gtest.h>

#include "format/dates.hpp"

class ZoneKeeper : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tz_ = scorvane::tz;
        saved_clock_ = scorvane::clock;
    }
    void TearDown() override {
        scorvane::tz = saved_tz_;
        scorvane::clock = saved_clock_;
    }

private:
    const date::time_zone* saved_tz_ = nullptr;
    std::string saved_clock_;
};
