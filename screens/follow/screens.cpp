// Following teams and matches: Ctrl+F on a team or a match, the Followed
// screen (Ctrl+L), and the watch that checks them in the background and
// tells each change once, whatever the user is doing meanwhile.
#include <algorithm>
#include <chrono>
#include <cstdlib>

// The client first: the system headers libcurl brings on Windows must come
// before the toolkit's, which then undo their macros.
#include "service/client.hpp"
#include "format/words.hpp"

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "screens/follow/news.hpp"
#include "screens/follow/screens.hpp"
#include "screens/matches/in_front.hpp"
#include "screens/model/match.hpp"
#include "screens/teammatches/screens.hpp"
#include "screens/today/rows.hpp"
#include "service/paths.hpp"
#include "service/request.hpp"
#include "shell/commands.hpp"
#include "shell/mywin.hpp"
#include "shell/startup.hpp"

namespace scorvane {

namespace {

using Clock = std::chrono::system_clock;

LocalDay today() { return local_day_of(Clock::now()); }

// SCORVANE_WATCH_SECONDS shortens the pace for tests: that many seconds
// while something happens, fifteen times as many otherwise.
Pace pace_of_environment() {
    Pace pace;
    if (const char* text = std::getenv("SCORVANE_WATCH_SECONDS")) {
        char* end = nullptr;
        const long seconds = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && seconds > 0 && seconds <= 3600) {
            pace.busy = std::chrono::seconds(seconds);
            pace.quiet = 15 * pace.busy;
        }
    }
    return pace;
}

// The timer wakes at least this often, so that a check falls due on time
// after the machine slept, and no wait is too long for it.
constexpr std::chrono::seconds longest_sleep{60};

long selected_row(const ScreenList* list) { return list ? list->GetSelectedRow() : -1; }

void box(wxWindow* parent, const std::string& text) {
    wxMessageBox(wxString::FromUTF8(text), "Scorvane", wxOK | wxICON_INFORMATION, parent);
}

}  // namespace

// --- Following --------------------------------------------------------------

namespace {

// Ctrl+F works on a team's or matches' screen.
bool follows_on(const Mywin& win) {
    const wxPanel* shown = win.front.get();
    if (!shown) return false;
    if (shown == win.cpanel3.get() || (shown == win.cpanel2.get() && win.match_details_shown) ||
        (shown == win.cpanel.get() && win.choices3 && win.choices3->GetName() == wxString::FromUTF8(tr("Matches."))))
        return true;
    return win.nav.front_as<FollowedScreen>() || in_front(win).has_value();
}

void follow(Mywin& win) {
    Following* following = win.companion<Following>();
    auto target = in_front(win);
    if (!following || !target) return;
    // On the Followed screen, Ctrl+F takes the row off as Delete does.
    if (auto* screen = win.nav.front_as<FollowedScreen>()) {
        const long row = selected_row(win.nav.list_of(*screen));
        if (screen->remove(win, row)) win.nav.rebuild(*screen, row);
        return;
    }
    following->toggle(*target);
}

void followed(Mywin& win) {
    Following* following = win.companion<Following>();
    if (!following || win.nav.front_as<FollowedScreen>()) return;
    win.nav.open(std::make_unique<FollowedScreen>(win, *following));
}

const Provides follow_command("follow", {follow, follows_on});
const Provides followed_command("followed", {followed});
const Accompanies watch_beside_window([](Mywin& win) -> std::unique_ptr<Companion> {
    return std::make_unique<Following>(win);
});

}  // namespace

void Following::toggle(const Followable& what) {
    if (is_null(member(what.entry, "id"))) return;
    if (!what.team && !follows_match(watch.followed(), member(what.entry, "id")) && match_over(what.entry)) {
        box(&win_, match_ended_text(what.entry));
        return;
    }
    const bool now = what.team ? watch.toggle_team(what.entry) : watch.toggle_match(what.entry);
    keep();
    box(&win_, what.team ? team_follow_text(what.entry, now) : match_follow_text(what.entry, now));
    reschedule();
}

void Following::keep() {
    if (followed_file.empty()) return;
    const std::string problem = save_followed(followed_file, watch.followed());
    if (!problem.empty())
        wxMessageBox(wxString::FromUTF8(fill(tr("Scorvane could not keep what you follow for its next start: %s."), {problem})),
                     "Scorvane", wxOK | wxICON_WARNING, &win_);
}

void Following::reschedule() {
    if (!checking_) schedule(watch.next(Clock::now(), pace));
}

// --- The Followed screen ----------------------------------------------------

FollowedScreen::FollowedScreen(Mywin& win, Following& following)
    : win_(win), following_(following), shown_(followed_rows(following.watch, today())) {}

std::vector<std::string> FollowedScreen::rows() const {
    std::vector<std::string> rows;
    for (const FollowedRow& row : shown_) rows.push_back(row.text);
    return rows;
}

void FollowedScreen::activate(Mywin& win, long row) {
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return;
    const FollowedRow chosen = shown_[static_cast<size_t>(row)];
    const Json id = member(chosen.entry, "id");
    if (chosen.team) {
        // The team's matches of the current season.
        open_team_matches(win, chosen.entry, team_matches_path(id, ""), std::string());
        return;
    }
    // The match as the service has it now, with all its details.
    const std::string path = matches_by_ids_path(Json::array({id}));
    Doc fresh = request(path);
    if (is_error(fresh)) return;
    const Json* found = find_match(*fresh, id);
    win.jump_to_match(found ? *found : chosen.entry, path);
}

bool FollowedScreen::remove(Mywin&, long row) {
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return false;
    const FollowedRow chosen = shown_[static_cast<size_t>(row)];
    Watch& watch = following_.watch;
    const Json id = member(chosen.entry, "id");
    const bool listed = chosen.team ? follows_team(watch.followed(), id) : follows_match(watch.followed(), id);
    if (listed) following_.toggle(Followable{chosen.entry, chosen.team});
    // Else its end was told meanwhile: the row was out of date. Either way
    // the list is shown anew.
    shown_ = followed_rows(watch, today());
    return true;
}

std::optional<Followable> FollowedScreen::followable(long row) const {
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return std::nullopt;
    return Followable{shown_[static_cast<size_t>(row)].entry, shown_[static_cast<size_t>(row)].team};
}

bool FollowedScreen::take_latest(const LatestMatch&) {
    std::vector<FollowedRow> now = followed_rows(following_.watch, today());
    // A match over and told leaves the list; a list out of sight keeps its
    // rows until it is shown anew, so that each still leads to its own.
    if (now.size() != shown_.size() && win_.nav.front() != this) return false;
    shown_ = std::move(now);
    return true;
}

// --- The watch --------------------------------------------------------------

Following::Following(Mywin& win) : win_(win), timer_(*this) {
    pace = pace_of_environment();
    followed_file = settings_file();
    watch = Watch(load_followed(followed_file));
    // What was kept may have changed while Scorvane did not run: a check
    // due today goes out at once.
    const Moment now = Clock::now();
    auto next = watch.next(now, pace);
    if (next && local_day_of(*next) == local_day_of(now)) next = now;
    schedule(next);
}

Following::~Following() { timer_.Stop(); }

void Following::schedule(std::optional<Moment> when) {
    due_ = when;
    timer_.Stop();
    if (!when) return;
    const auto wait = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(*when - Clock::now()),
                                 std::chrono::milliseconds(1), std::chrono::milliseconds(longest_sleep));
    timer_.StartOnce(static_cast<int>(wait.count()));
}

void Following::check() {
    if (checking_ || !due_) return;
    const Moment now = Clock::now();
    if (now < *due_) {
        schedule(due_);
        return;
    }
    const auto check = watch.next_request(local_day_of(now));
    if (!check) {
        schedule(std::nullopt);
        return;
    }
    // Never the last requests of the minute: looked at again later, untold.
    if (!check_allowed(client().budget(), WaitClock::now())) {
        schedule(now + pace.busy);
        return;
    }
    checking_ = true;
    client().fetch_in_background(check->path, [this, alive = std::weak_ptr<int>(alive_), check = *check](Answer answer) {
        if (alive.lock()) checked(check, answer);
    });
}

void Following::checked(const Watch::Check& check, const Answer& answer) {
    checking_ = false;
    const Moment now = Clock::now();
    if (!answer.ok() || !answer.doc) {
        // Tried again at the next interval, silently, and told once after a few.
        if (auto text = watch.failed()) win_.tell(*text);
        auto next = watch.next(now, pace);
        schedule(next ? std::max(*next, now + pace.busy) : next);
        return;
    }
    Watch::Heard heard = watch.take(check, *answer.doc, local_day_of(now));
    for (const std::string& text : heard.texts) win_.tell(text);
    if (heard.followed_changed) keep();
    win_.nav.take_latest([this](const Json& id) { return watch.seen(id); });
    schedule(watch.next(now, pace));
}

}  // namespace scorvane
