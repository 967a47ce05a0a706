#pragma once
// Following teams and matches: Ctrl+F on a team or a match, the Followed
// screen (Ctrl+L), and the watch that checks them in the background and
// tells each change once, whatever the user is doing meanwhile.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "screens/follow/watch.hpp"
#include "format/words.hpp"
#include "shell/navigator.hpp"

namespace scorvane {

struct Answer;

// The watch over the followed teams and matches, beside the window's screens
// for as long as the window lives.
class Following : public Companion {
public:
    explicit Following(Mywin& win);
    ~Following() override;

    // Follows or no longer follows, with the box that says so.
    void toggle(const Followable& what);
    // Keeps the followed list in the settings file; a box says when it cannot.
    void keep();
    // Looks again when the watch says, unless a look is under way.
    void reschedule();

    Watch watch;
    std::string followed_file;  // where the followed list is kept
    Pace pace;                  // how often it looks while something happens

private:
    class Timer : public wxTimer {
    public:
        explicit Timer(Following& owner) : owner_(owner) {}
        void Notify() override { owner_.check(); }

    private:
        Following& owner_;
    };
    Mywin& win_;
    Timer timer_;
    std::optional<Moment> due_;
    bool checking_ = false;
    // Lives as long as this does: a background answer after the window is gone finds it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    void schedule(std::optional<Moment> when);
    void check();
    void checked(const Watch::Check& check, const Answer& answer);
};

// The teams and matches followed ("Followed.", Ctrl+L). Delete, and Ctrl+F,
// follow the selected one no longer.
class FollowedScreen : public Screen {
public:
    FollowedScreen(Mywin& win, Following& following);

    std::string caption() const override { return tr("Followed."); }
    std::vector<std::string> rows() const override;
    void activate(Mywin& win, long row) override;
    bool can_remove() const override { return true; }
    bool remove(Mywin& win, long row) override;
    std::optional<Followable> followable(long row) const override;
    bool take_latest(const LatestMatch& seen) override;

private:
    Mywin& win_;
    Following& following_;
    std::vector<FollowedRow> shown_;  // the team or match of each row
};

}  // namespace scorvane
