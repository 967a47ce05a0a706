"""The tally of the tests that drive the program from outside: each check
passes or fails with a line that says what was wrong."""


class Checks:
    def __init__(self, verbose=False):
        self.verbose = verbose
        self.passed = self.failed = 0

    def __call__(self, name, condition, detail=""):
        if condition:
            self.passed += 1
            if self.verbose:
                print(f"ok {name}")
        else:
            self.failed += 1
            print(f"FAILED {name}" + (f"\n    {detail}" if detail else ""))
        return condition
