"""The match the stand-in plays (--today --live): which one it is, each
state it goes through as the stand-in answers for it, and the news a
follower of that match should be told, worked out from those answers alone."""
import datetime
import threading
import time

import expect

NUMBERS = {2: "Two", 3: "Three", 4: "Four", 5: "Five", 6: "Six", 7: "Seven", 8: "Eight", 9: "Nine"}
ENDED = ("FINISHED", "CANCELLED", "AWARDED")


def _instant(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)


def live_match(matches, step):
    """The match of `matches` (one day's, as the stand-in answers) that the
    stand-in plays: still to come, kicking off one step after the moment the
    stand-in moved the matchday onto today (its lastUpdated). None if none."""
    for m in matches:
        if m.get("status") in expect.TO_COME and m.get("lastUpdated") and \
                (_instant(m["utcDate"]) - _instant(m["lastUpdated"])).total_seconds() == step:
            return m
    return None


def pairing(match):
    return f"{match['homeTeam']['name']} verses {match['awayTeam']['name']}"


def score_text(match):
    goals = expect.shown_score(match.get("score")) or (0, 0)
    return f"{match['homeTeam']['name']} {goals[0]}, {match['awayTeam']['name']} {goals[1]}"


def news(before, after):
    """What a follower is told when the match was `before` at one check and is
    `after` at the next: the kick-off, the goals, then the new state."""
    texts = []
    home, away = after["homeTeam"]["name"], after["awayTeam"]["name"]
    status0, status1 = before.get("status"), after.get("status")
    begun = status0 in expect.TO_COME and status1 not in expect.TO_COME + ("POSTPONED", "CANCELLED")
    if begun:
        texts.append(f"Kick-off: {pairing(after)}.")
    was = expect.shown_score(before.get("score")) or (0, 0)
    now = expect.shown_score(after.get("score")) or (0, 0)
    score = score_text(after)
    if now[0] < was[0] or now[1] < was[1]:
        texts.append(f"Score corrected: {score}.")
    elif now[0] > was[0] and now[1] > was[1]:
        texts.append(f"Goals for {home} and {away}: {score}.")
    elif now != was:
        side, more = (home, now[0] - was[0]) if now[0] > was[0] else (away, now[1] - was[1])
        texts.append(f"Goal for {side}: {score}." if more == 1 else f"{NUMBERS.get(more, more)} goals for {side}: {score}.")
    if status1 != status0 and not (begun and status1 == "IN_PLAY"):
        state = "Second half" if (status0, status1) == ("PAUSED", "IN_PLAY") else expect._state(after)
        texts.append(f"{state}: {score}.")
    return texts


class Play:
    """Asks the stand-in for the match (`matches?ids=`) every `every`
    seconds, in a thread of its own, and keeps each different answer with
    the moment it was first seen: [(time, match)], in order."""

    def __init__(self, service, match_id, every=0.2):
        self.service, self.path, self.every = service, f"matches?ids={match_id}", every
        self.states = []
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    @staticmethod
    def _key(match):
        return match.get("status"), expect.shown_score(match.get("score"))

    def _run(self):
        while self.running:
            try:
                found = self.service.get(self.path)["matches"]
            except Exception:   # the stand-in is stopping
                found = []
            if found:
                with self.lock:
                    if not self.states or self._key(self.states[-1][1]) != self._key(found[0]):
                        self.states.append((time.time(), found[0]))
            time.sleep(self.every)

    def seen(self):
        with self.lock:
            return list(self.states)

    def current(self):
        states = self.seen()
        return states[-1][1] if states else None

    def wait_until(self, condition, timeout):
        """Waits until the match's latest state satisfies `condition`; whether it did."""
        end = time.time() + timeout
        while time.time() < end:
            now = self.current()
            if now is not None and condition(now):
                return True
            time.sleep(0.1)
        return False

    def told(self, since=0.0, until=None):
        """The news of each change the stand-in made in [since, until):
        [(time of the change, [texts])]. A change counts when its state was
        first seen in that span; it is told against the state before it."""
        states = self.seen()
        out = []
        for (_, before), (when, after) in zip(states, states[1:]):
            if when >= since and (until is None or when < until):
                out.append((when, news(before, after)))
        return out

    def stop(self):
        self.running = False
        self.thread.join(timeout=5)
