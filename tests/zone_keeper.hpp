#pragma once
// A test fixture that gives the local zone back after each test that changes it.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "format/dates.hpp"

// Sets or removes the TZ variable of this process. Windows' C library has no
// empty variables: there an empty value removes the variable.
inline void set_tz_variable(const std::string& value) {
#ifdef _WIN32
    _putenv_s("TZ", value.c_str());
#else
    setenv("TZ", value.c_str(), 1);
#endif
}
inline void remove_tz_variable() {
#ifdef _WIN32
    _putenv_s("TZ", "");
#else
    unsetenv("TZ");
#endif
}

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

// Kick-off times written in Berlin time; the previous zone comes back afterwards.
class BerlinTime : public ZoneKeeper {
protected:
    void SetUp() override {
        ZoneKeeper::SetUp();
        scorvane::use_zone("Europe/Berlin");
    }
};
