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

/** The words a request fails in, where they differ from the transport's own. */
export interface FailureWords {
  /** A refused answer's message, from its status, the `detail` of its JSON body and its status text. */
  refused?: (status: number, detail: unknown, statusText: string) => string;
  /** The message of a 401 that signs the user out ("Unauthorized" unless given). */
  expired?: string;
  /** The message of an answer that outlived the session it was asked for. */
  sessionChanged?: string;
}

export interface ApiFetchOptions extends Omit<RequestInit, 'headers' | 'body'> {
  body?: BodyInit | null;
  headers?: Record<string, string>;
  /** What the answer is read as: JSON (the default), a blob, or the body's stream itself. */
  responseType?: 'json' | 'blob' | 'stream';
  words?: FailureWords;
  /** Whether a 401 signs the user out (the default); when false it is refused like any status. */
  signOutOn401?: boolean;
  /** The token to send in place of the session's now: a request kept to the account it began with. */
  token?: string | null;
  /** Whether the request is marked as JSON (the default for any body but a form). */
  json?: boolean;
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
  const { responseType, headers: callerHeaders, words, signOutOn401 = true, token: givenToken, json, ...init } = options;
  const token = givenToken === undefined ? getAuthToken() : givenToken;
  const sessionChanged = () => new ApiError(words?.sessionChanged ?? SESSION_CHANGED_TEXT, SESSION_CHANGED_STATUS);
  const headers: Record<string, string> = {};
  // Header names are case-insensitive: a later value replaces an earlier one whatever its case.
  const setHeader = (name: string, value: string) => {
    for (const existing of Object.keys(headers)) if (existing.toLowerCase() === name.toLowerCase()) delete headers[existing];
    headers[name] = value;
  };
  if (json ?? !(init.body instanceof FormData)) setHeader('Content-Type', 'application/json');
  for (const [name, value] of Object.entries(callerHeaders ?? {})) setHeader(name, value);
  if (token !== null) setHeader('Authorization', `Bearer ${token}`);

  const response = await fetch(API_BASE + path, { ...init, headers });

  if (getAuthToken() !== token) throw sessionChanged();

  if (response.status === 401 && signOutOn401) {
    raiseUnauthorized();
    throw new ApiError(words?.expired ?? 'Unauthorized', 401);
  }
  if (response.status === 204 && responseType !== 'stream') return null as T;
  if (!response.ok) {
    if (words?.refused) {
      const detail = await readDetail(response);
      throw new ApiError(words.refused(response.status, detail, response.statusText), response.status, detail);
    }
    let body: unknown;
    try {
      body = await response.json();
    } catch {
      body = { detail: response.statusText };
    }
    const detail = isObject(body) ? body.detail : undefined;
    throw new ApiError(errorMessageFor(detail), response.status, detail);
  }

  if (responseType === 'stream') {
    if (response.body === null) throw new ApiError(words?.refused?.(response.status, undefined, response.statusText) ?? INVALID_ANSWER_TEXT, response.status);
    return response.body as T;
  }
  const data: unknown = responseType === 'blob' ? await response.blob() : await readJson(response);
  if (getAuthToken() !== token) throw sessionChanged();
  return data as T;
}

// The pieces every endpoint table is written with (each feature's `<feature>Api.ts`).

export type PathId = string | number;

export const INVALID_ID_TEXT = 'Identificador inválido.';

// One path segment from a caller's id. Encoding keeps "/", "?" and "#" inside the segment, and
// "." / ".." (which a URL parser would resolve against the path) are refused, so a user-named id
// can only ever address its own resource.
export function seg(id: PathId): string {
  const text = String(id);
  if (text === '' || text === '.' || text === '..') throw new Error(INVALID_ID_TEXT);
  return encodeURIComponent(text);
}

/** The signed-in user's id as a path segment; fails (and signs out) without one. */
export function uid(): string {
  return seg(requireUserId());
}

export function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '';
}

// "?name=value" for each present value, in order; "" when none is.
export function query(params: Record<string, unknown>): string {
  const parts = Object.entries(params)
    .filter(([, value]) => present(value))
    .map(([name, value]) => `${name}=${encodeURIComponent(String(value))}`);
  return parts.length > 0 ? `?${parts.join('&')}` : '';
}

export function formQuery(params: URLSearchParams): string {
  const text = params.toString();
  return text ? `?${text}` : '';
}

export function get<T>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { ...options, method: 'GET' });
}

export function send<T>(method: string, path: string, body?: unknown, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { ...options, method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
}

export const post = <T>(path: string, body?: unknown, options?: ApiFetchOptions) => send<T>('POST', path, body, options);
export const put = <T>(path: string, body?: unknown) => send<T>('PUT', path, body);
export const patch = <T>(path: string, body?: unknown) => send<T>('PATCH', path, body);
export const del = <T>(path: string) => send<T>('DELETE', path);

/** A form sent as multipart: the browser sets its type and boundary. */
export function postForm<T>(path: string, form: FormData, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { ...options, method: 'POST', body: form });
}

// Runs the path building inside the promise, so a missing user or a refused id rejects the call
// (after raising "auth:unauthorized" for the missing user) and nothing is sent.
export function op<A extends unknown[], R>(build: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return (...args: A) => {
    try {
      return build(...args);
    } catch (error) {
      return Promise.reject(error);
    }
  };
}
