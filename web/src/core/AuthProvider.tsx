import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { LOGIN_FALLBACK_TEXT, postCredentials, SIGNUP_FALLBACK_TEXT } from './authRequests';
import { dropPendingDrafts, flushDrafts } from './draftStore';
import { reportNativeError, scheduleFocus } from './native';
import {
  currentSession,
  restoreSession,
  signInSession,
  signOutSession,
  type LoginResponse,
  type SessionUser,
} from './session';
import { VersionFooter } from './VersionFooter';
import { AUTH_UNAUTHORIZED, onWindowEvent } from './windowEvents';

export const RESTORE_FAILED_TEXT = 'Não foi possível restaurar sua sessão. Entre novamente.';
export const LOGOUT_FAILED_TEXT =
  'Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente sair novamente.';

export interface AuthContextValue {
  token: string | null;
  user: SessionUser | null;
  login(email: string, password: string): Promise<LoginResponse>;
  signup(name: string, email: string, password: string): Promise<LoginResponse>;
  logout(): void;
  isAuthenticated: boolean;
  isNewSignup: boolean;
  ackNewSignup(): void;
}

const AuthContext = createContext<AuthContextValue | null>(null);

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error('useAuth must be inside AuthProvider');
  return value;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const [token, setToken] = useState<string | null>(() => currentSession()?.token ?? null);
  const [user, setUser] = useState<SessionUser | null>(() => currentSession()?.user ?? null);
  const [ready, setReady] = useState(false);
  const [notice, setNotice] = useState('');
  const [isNewSignup, setIsNewSignup] = useState(false);

  useEffect(() => {
    let live = true;
    restoreSession().then(
      (record) => {
        if (!live) return;
        setToken(record?.token ?? null);
        setUser(record?.user ?? null);
        setReady(true);
      },
      () => {
        if (!live) return;
        setNotice(RESTORE_FAILED_TEXT);
        setReady(true);
      },
    );
    return () => {
      live = false;
    };
  }, []);

  // keepWork: the service rejected the session, or "Limpar sessão" only clears the stored one; the
  // user's drafts, the last keystrokes included, stay for their return. A chosen sign-out purges them.
  const endSession = useCallback((keepWork: boolean) => {
    if (keepWork) flushDrafts();
    else dropPendingDrafts();
    signOutSession({ keepWork }).then(
      () => setNotice(''),
      () => setNotice(LOGOUT_FAILED_TEXT),
    );
    scheduleFocus(null).catch(reportNativeError);
    setToken(null);
    setUser(null);
    setIsNewSignup(false);
  }, []);

  const logout = useCallback(() => endSession(false), [endSession]);
  const clearSession = useCallback(() => endSession(true), [endSession]);

  const adopt = useCallback(async (response: LoginResponse, newSignup: boolean) => {
    const record = await signInSession(response);
    setNotice('');
    setToken(record.token);
    setUser(record.user);
    setIsNewSignup(newSignup);
    return response;
  }, []);

  const login = useCallback(
    async (email: string, password: string) =>
      adopt(await postCredentials('/auth/login', { email, password }, LOGIN_FALLBACK_TEXT), false),
    [adopt],
  );

  const signup = useCallback(
    async (name: string, email: string, password: string) =>
      adopt(await postCredentials('/auth/signup', { email, password, name }, SIGNUP_FALLBACK_TEXT), true),
    [adopt],
  );

  const ackNewSignup = useCallback(() => setIsNewSignup(false), []);

  useEffect(
    () =>
      onWindowEvent(AUTH_UNAUTHORIZED, (event) => {
        if (event.detail?.status === 401) endSession(true);
      }),
    [endSession],
  );

  const value = useMemo<AuthContextValue>(
    () => ({ token, user, login, signup, logout, isAuthenticated: Boolean(token), isNewSignup, ackNewSignup }),
    [token, user, login, signup, logout, isNewSignup, ackNewSignup],
  );

  return (
    <AuthContext.Provider value={value}>
      {notice && (
        <div className="n-card m-4 flex flex-wrap items-center p-3" role="alert">
          <span>{notice}</span>
          <button type="button" className="n-btn ml-3" onClick={clearSession}>
            Limpar sessão
          </button>
        </div>
      )}
      {ready ? (
        children
      ) : (
        <>
          <div role="status" className="p-8">
            Restaurando sua sessão...
          </div>
          <div className="pointer-events-none fixed inset-x-0 bottom-0 flex justify-center">
            <VersionFooter />
          </div>
        </>
      )}
    </AuthContext.Provider>
  );
}
