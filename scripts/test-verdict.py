#!/usr/bin/env python3
"""Prints the verdict of a test run: one line per skipped or failed test,
then one line with the suites, the numbers passed, failed and skipped, and
the reasons for the skips.

    test-verdict.py SUITE=STATUS[=JUNIT,...] ...

STATUS is the suite's exit status; JUNIT files (CTest's --output-junit) give
its tests. A suite without JUnit files (fuzzing) has its status alone; the numbers
count the tests of the others.
Exits 1 when any suite failed.
"""
import collections
import re
import sys
import xml.etree.ElementTree as ElementTree

# GTEST_SKIP() << "why" prints "<file>:<line>: Skipped" and then the reason.
SKIP_REASON = re.compile(r": Skipped\n(.*?)\n*\[  SKIPPED \]", re.S)


def skip_reason(case):
    out = case.findtext("system-out") or ""
    found = SKIP_REASON.search(out)
    if found and found.group(1).strip():
        return " ".join(found.group(1).split())
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    if message and message != "SKIP_REGULAR_EXPRESSION_MATCHED":
        return message
    return "no reason given"


def main(arguments):
    suites, failed_suites = [], []  # "name: passed" or "name: failed"
    passed = failed = 0
    skips = []  # (suite, test, reason)
    failures = []  # (suite, test)
    for argument in arguments:
        name, status, *junit = argument.split("=", 2)
        suites.append("%s: %s" % (name, "passed" if status == "0" else "failed"))
        if status != "0":
            failed_suites.append(name)
        if not junit:
            if status != "0":
                failures.append((name, "(exit status %s)" % status))
            continue
        cases = 0
        for path in junit[0].split(","):
            try:
                root = ElementTree.parse(path).getroot()
            except (OSError, ElementTree.ParseError) as error:
                failures.append((name, "(no results: %s)" % error))
                failed += 1
                continue
            for case in root.iter("testcase"):
                cases += 1
                state = case.get("status")
                test = case.get("name")
                if state == "run":
                    passed += 1
                elif state == "fail":
                    failed += 1
                    failures.append((name, test))
                else:
                    skips.append((name, test, skip_reason(case)))
        # A suite that failed before any test ran (a build error) is a failure too.
        if cases == 0 and status != "0" and all(suite != name for suite, _ in failures):
            failed += 1
            failures.append((name, "(exit status %s, no test ran)" % status))

    for suite, test in failures:
        print("failed: %s: %s" % (suite, test))
    for suite, test, reason in skips:
        print("skipped: %s: %s: %s" % (suite, test, reason))
    reasons = collections.Counter(reason for _, _, reason in skips)
    why = "; ".join("%d %s" % (count, reason) for reason, count in reasons.most_common())
    verdict = "FAILED (%s)" % ", ".join(failed_suites) if failed_suites else "PASSED"
    print("verdict: %s: %d suite%s (%s); tests: %d passed, %d failed, %d skipped%s"
          % (verdict, len(suites), "" if len(suites) == 1 else "s", ", ".join(suites), passed,
             failed, len(skips),
             " (%s)" % why if skips else ""))
    return 1 if failed_suites else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
