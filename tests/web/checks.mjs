// A tiny test runner: named checks, a summary, exit code 1 on any failure.
export function checks() {
  let failed = 0;
  return {
    ok(cond, what) {
      console.log(`${cond ? 'ok  ' : 'FAIL'} ${what}`);
      if (!cond) failed += 1;
      return cond;
    },
    done() {
      console.log(failed ? `${failed} check(s) failed` : 'all checks passed');
      process.exitCode = failed ? 1 : 0;
    },
  };
}
