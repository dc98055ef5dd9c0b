import { useEffect, useState } from 'react';
import { runSessionCheck, type CheckResult, type GuardKind, type GuardState } from './sessionCheck';
import { useAuthStore } from '../state/authStore';

interface Finished {
  forAuthenticated: boolean;
  result: CheckResult;
}

/**
 * Runs the session check when the guard is first shown and again whenever the
 * session flag changes. An answer that arrives after the guard is gone changes
 * nothing (the sign-out on an authorization failure still happens).
 */
export function useSessionCheck(kind: GuardKind): GuardState {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const [finished, setFinished] = useState<Finished | null>(null);

  useEffect(() => {
    let current = true;
    const logout = () => useAuthStore.getState().logout({ endServerSession: false });
    void runSessionCheck(kind, isAuthenticated, logout).then((result) => {
      if (current) setFinished({ forAuthenticated: isAuthenticated, result });
    });
    return () => {
      current = false;
      setFinished(null);
    };
  }, [kind, isAuthenticated]);

  const done = finished !== null && finished.forAuthenticated === isAuthenticated;
  return { isAuthenticated, checking: !done, ...(done ? finished.result : {}) };
}
