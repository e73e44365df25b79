// The requests that run before there is a session: sign-in, sign-up and the public configuration.
// They go to the service without a token and report a refusal in the service's own words.
import { API_BASE } from './config';
import { authErrorText, isValidLoginResponse, type LoginResponse } from './session';

export const LOGIN_FALLBACK_TEXT = 'Falha na autenticação';
export const SIGNUP_FALLBACK_TEXT = 'Falha ao criar conta';
// The service accepted the credentials but the host could not keep the session (no credential store).
export const SESSION_NOT_KEPT_TEXT =
  'Não foi possível guardar a sessão neste computador: nenhum chaveiro do sistema está disponível.';

export interface SignupBody {
  email: string;
  password: string;
  name: string;
}

export interface LoginBody {
  email: string;
  password: string;
}

// POSTs the credentials; a refusal fails with the service's detail or the fallback. An answer
// without a token or user id fails with the fallback too, so nothing unusable is ever saved.
export async function postCredentials(
  path: '/auth/login' | '/auth/signup',
  body: LoginBody | SignupBody,
  fallback: string,
): Promise<LoginResponse> {
  const response = await fetch(API_BASE + path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!response.ok) {
    let errorBody: unknown = {};
    try {
      errorBody = await response.json();
    } catch {
      // An unreadable body counts as empty.
    }
    throw new Error(authErrorText(errorBody, fallback));
  }
  const answer: unknown = await response.json();
  if (!isValidLoginResponse(answer)) throw new Error(fallback);
  return answer;
}

// Sign-up is offered only when the service says so plainly; any other answer or failure hides it.
export async function readSignupEnabled(signal?: AbortSignal): Promise<boolean> {
  try {
    const response = await fetch(`${API_BASE}/auth/config`, { method: 'GET', signal });
    if (!response.ok) return false;
    const config: unknown = await response.json();
    return typeof config === 'object' && config !== null && (config as { signup_enabled?: unknown }).signup_enabled === true;
  } catch {
    return false;
  }
}
