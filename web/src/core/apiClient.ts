// The request wrapper under every service operation: bearer token, JSON, uniform errors, sign-out
// on 401, and 499 for an answer that outlived the session it was asked for.
import { API_BASE } from './config';
import { currentSession, rememberedUserId } from './session';
import { raiseUnauthorized } from './windowEvents';

export const SESSION_CHANGED_TEXT = 'A sessão mudou durante a solicitação.';
export const NO_USER_TEXT = 'Sessão sem usuário — entre novamente';
export const INVALID_ANSWER_TEXT = 'Resposta inválida do serviço.';
// A status of the client's own: the session changed while the request was under way.
export const SESSION_CHANGED_STATUS = 499;

export class ApiError extends Error {
  readonly status: number;
  readonly detail: unknown;

  constructor(message: string, status: number, detail?: unknown) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    this.detail = detail;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

export function getAuthToken(): string | null {
  return currentSession()?.token ?? null;
}

export function currentUserId(): string | null {
  return currentSession()?.user.user_id ?? null;
}

// The owner of cached and per-user keys: the remembered user, so it survives a failed restore.
export function cacheUserId(): string | null {
  return rememberedUserId();
}

// Carries status 401 so that callers (the read cache among them) treat it as the sign-out it is.
export function requireUserId(): string {
  const userId = currentUserId();
  if (userId === null) {
    raiseUnauthorized();
    throw new ApiError(NO_USER_TEXT, 401);
  }
  return userId;
}

export interface ApiFetchOptions extends Omit<RequestInit, 'headers' | 'body'> {
  body?: BodyInit | null;
  headers?: Record<string, string>;
  responseType?: 'json' | 'blob';
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function errorMessageFor(detail: unknown): string {
  if (typeof detail === 'string') return detail;
  if (isObject(detail) && typeof detail.message === 'string') return detail.message;
  return 'Request failed';
}

// The `detail` of a refused answer's JSON body; undefined when the body is not a JSON object.
export async function readDetail(response: Response): Promise<unknown> {
  try {
    const body: unknown = await response.json();
    return isObject(body) ? body.detail : undefined;
  } catch {
    return undefined;
  }
}

// A successful answer with no body at all reads as null, like 204: "nothing there", not a failure.
// A body that is not JSON (a proxy's HTML page) fails in the page's own words with the answer's
// status, never with the engine's parse message and a piece of the body.
async function readJson(response: Response): Promise<unknown> {
  const text = await response.text();
  if (text.trim() === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new ApiError(INVALID_ANSWER_TEXT, response.status);
  }
}

export async function apiFetch<T = unknown>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  const { responseType, headers: callerHeaders, ...init } = options;
  const token = getAuthToken();
  const headers: Record<string, string> = {};
  // Header names are case-insensitive: a later value replaces an earlier one whatever its case.
  const setHeader = (name: string, value: string) => {
    for (const existing of Object.keys(headers)) if (existing.toLowerCase() === name.toLowerCase()) delete headers[existing];
    headers[name] = value;
  };
  if (!(init.body instanceof FormData)) setHeader('Content-Type', 'application/json');
  for (const [name, value] of Object.entries(callerHeaders ?? {})) setHeader(name, value);
  if (token !== null) setHeader('Authorization', `Bearer ${token}`);

  const response = await fetch(API_BASE + path, { ...init, headers });

  if (getAuthToken() !== token) throw new ApiError(SESSION_CHANGED_TEXT, SESSION_CHANGED_STATUS);

  if (response.status === 401) {
    raiseUnauthorized();
    throw new ApiError('Unauthorized', 401);
  }
  if (response.status === 204) return null as T;
  if (!response.ok) {
    let body: unknown;
    try {
      body = await response.json();
    } catch {
      body = { detail: response.statusText };
    }
    const detail = isObject(body) ? body.detail : undefined;
    throw new ApiError(errorMessageFor(detail), response.status, detail);
  }

  const data: unknown = responseType === 'blob' ? await response.blob() : await readJson(response);
  if (getAuthToken() !== token) throw new ApiError(SESSION_CHANGED_TEXT, SESSION_CHANGED_STATUS);
  return data as T;
}
