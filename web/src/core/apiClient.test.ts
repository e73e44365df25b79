import { ApiError, apiFetch, cacheUserId, currentUserId, getAuthToken, readDetail, requireUserId, type ApiFetchOptions } from './apiClient';
import { API_BASE, apiBaseFrom } from './config';
import { sessionVault } from './session';
import { signInAs, signedOut } from '../test/fakeSession';

type FetchArgs = [string, RequestInit];

function jsonResponse(status: number, body: unknown, statusText = ''): Response {
  return new Response(JSON.stringify(body), { status, statusText, headers: { 'Content-Type': 'application/json' } });
}

function textResponse(status: number, body: string, statusText = ''): Response {
  return new Response(body, { status, statusText, headers: { 'Content-Type': 'text/html' } });
}

let fetchMock: ReturnType<typeof vi.fn>;
let unauthorized: CustomEvent[];
const onUnauthorized = (e: Event) => unauthorized.push(e as CustomEvent);

beforeEach(async () => {
  window.localStorage.clear();
  fetchMock = vi.fn();
  vi.stubGlobal('fetch', fetchMock);
  unauthorized = [];
  window.addEventListener('auth:unauthorized', onUnauthorized);
  await signInAs('u1', 'tok-1');
});

afterEach(() => {
  window.removeEventListener('auth:unauthorized', onUnauthorized);
  vi.unstubAllGlobals();
});

function sentRequest(index = 0): { url: string; init: RequestInit; headers: Record<string, string> } {
  const [url, init] = fetchMock.mock.calls[index] as FetchArgs;
  return { url, init, headers: (init.headers ?? {}) as Record<string, string> };
}

describe('apiBaseFrom', () => {
  test.each([
    ['a bare origin', 'http://127.0.0.1:8787', 'http://127.0.0.1:8787/api/v1'],
    ['an origin with a trailing slash', 'https://api.quillmark.app/', 'https://api.quillmark.app/api/v1'],
    ['an address already ending in the API path', 'https://x.test/api/v1', 'https://x.test/api/v1'],
    ['the API path with a trailing slash', 'https://x.test/api/v1/', 'https://x.test/api/v1'],
  ])('%s', (_name, setting, expected) => {
    expect(apiBaseFrom(setting)).toBe(expected);
  });
});

describe('apiFetch answers', () => {
  test('sends JSON with the bearer token to the base address and answers the body', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, { ok: 1 }));
    await expect(apiFetch('/board', { method: 'POST', body: '{"a":1}' })).resolves.toEqual({ ok: 1 });
    const { url, init, headers } = sentRequest();
    expect(url).toBe(`${API_BASE}/board`);
    expect(init.method).toBe('POST');
    expect(init.body).toBe('{"a":1}');
    expect(headers).toEqual({ 'Content-Type': 'application/json', Authorization: 'Bearer tok-1' });
  });

  test('a caller\'s content type replaces the JSON one whatever its case', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    await apiFetch('/x', { method: 'POST', body: 'a', headers: { 'content-type': 'text/plain' } });
    expect(sentRequest().headers).toEqual({ 'content-type': 'text/plain', Authorization: 'Bearer tok-1' });
  });

  test('the session token replaces a caller\'s own Authorization header', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    await apiFetch('/x', { headers: { authorization: 'Bearer forged', 'X-Extra': '1' } });
    expect(sentRequest().headers).toEqual({ 'Content-Type': 'application/json', 'X-Extra': '1', Authorization: 'Bearer tok-1' });
  });

  test('without a session no Authorization header is sent and the answer is used as it comes', async () => {
    signedOut();
    fetchMock.mockResolvedValue(jsonResponse(200, [1, 2]));
    await expect(apiFetch('/x')).resolves.toEqual([1, 2]);
    expect(sentRequest().headers).toEqual({ 'Content-Type': 'application/json' });
  });

  test('a multipart body goes out without a JSON content type but with the bearer header', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    const form = new FormData();
    form.append('file', new Blob(['x']), 'a.txt');
    await apiFetch('/upload', { method: 'POST', body: form });
    const { init, headers } = sentRequest();
    expect(init.body).toBe(form);
    expect(headers).toEqual({ Authorization: 'Bearer tok-1' });
  });

  test.each([
    ['204', () => new Response(null, { status: 204 })],
    ['200 with an empty body', () => new Response('', { status: 200, headers: { 'Content-Type': 'application/json' } })],
    ['200 with only blanks', () => new Response(' \n', { status: 200 })],
    ['200 with a JSON null', () => jsonResponse(200, null)],
  ])('%s answers null', async (_name, answer) => {
    fetchMock.mockResolvedValue(answer());
    await expect(apiFetch('/x')).resolves.toBeNull();
  });

  test('a blob answer is read as raw data', async () => {
    fetchMock.mockResolvedValue(new Response(new Uint8Array([1, 2, 3]), { status: 200 }));
    const data = (await apiFetch('/x', { responseType: 'blob' })) as Blob;
    expect(new Uint8Array(await data.arrayBuffer())).toEqual(new Uint8Array([1, 2, 3]));
  });

  test.each([
    ['a proxy\'s HTML page', 200, () => textResponse(200, '<html><body>502 Bad Gateway</body></html>')],
    ['a malformed body', 200, () => new Response('{"a":', { status: 200 })],
    ['bare words', 201, () => new Response('AAAA'.repeat(50), { status: 201 })],
  ])('an ok answer that is not JSON (%s) fails in the page\'s words with its status', async (_name, status, answer) => {
    fetchMock.mockResolvedValue(answer());
    const error = await apiFetch('/x').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).message).toBe('Resposta inválida do serviço.');
    expect((error as ApiError).status).toBe(status);
  });

  test('the caller\'s abort signal is passed to fetch', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    const controller = new AbortController();
    await apiFetch('/x', { signal: controller.signal });
    expect(sentRequest().init.signal).toBe(controller.signal);
  });

  test('a network failure rejects with the browser\'s own error, without a status', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    const error = await apiFetch('/x').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(TypeError);
    expect(error).not.toHaveProperty('status');
  });
});

describe('apiFetch errors', () => {
  test.each([
    ['detail text', () => jsonResponse(400, { detail: 'Cartão não encontrado' }), 400, 'Cartão não encontrado', 'Cartão não encontrado'],
    ['empty detail text', () => jsonResponse(400, { detail: '' }), 400, '', ''],
    ['detail object with a message', () => jsonResponse(409, { detail: { message: 'Conflito', code: 7 } }), 409, 'Conflito', { message: 'Conflito', code: 7 }],
    ['detail object without a message', () => jsonResponse(409, { detail: { code: 7 } }), 409, 'Request failed', { code: 7 }],
    ['list detail', () => jsonResponse(422, { detail: [{ msg: 'a' }, { msg: 'b' }] }), 422, 'Request failed', [{ msg: 'a' }, { msg: 'b' }]],
    ['body without detail', () => jsonResponse(500, { error: 'x' }), 500, 'Request failed', undefined],
    ['empty body', () => new Response('', { status: 502, statusText: 'Bad Gateway' }), 502, 'Bad Gateway', 'Bad Gateway'],
    ['non-JSON error page', () => textResponse(503, '<h1>down</h1>', 'Service Unavailable'), 503, 'Service Unavailable', 'Service Unavailable'],
    ['non-JSON page without a status text', () => textResponse(500, 'oops'), 500, '', ''],
  ])('%s', async (_name, response, status, message, detail) => {
    fetchMock.mockResolvedValue(response());
    const error = (await apiFetch('/x').catch((e: unknown) => e)) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect(error.status).toBe(status);
    expect(error.message).toBe(message);
    expect(error.detail).toEqual(detail);
    expect(unauthorized).toHaveLength(0);
  });

  test('401 raises "auth:unauthorized" once and fails with "Unauthorized"', async () => {
    fetchMock.mockResolvedValue(jsonResponse(401, { detail: 'token expired' }));
    const error = (await apiFetch('/x').catch((e: unknown) => e)) as ApiError;
    expect(error.message).toBe('Unauthorized');
    expect(error.status).toBe(401);
    expect(unauthorized).toHaveLength(1);
    expect(unauthorized[0].detail).toEqual({ status: 401 });
  });
});

describe('apiFetch options', () => {
  const words = { refused: (status: number, detail: unknown, statusText: string) => `recusado ${status} ${String(detail)} ${statusText}`, expired: 'Expirou.', sessionChanged: 'Mudou.' };

  test.each<[string, Response, ApiFetchOptions, string, number, number]>([
    ['the refused words get the status, the detail and the status text', jsonResponse(422, { detail: 'não' }, 'Unprocessable'), { words }, 'recusado 422 não Unprocessable', 422, 0],
    ['an unreadable body gives no detail to the words', textResponse(502, '<html>', 'Bad Gateway'), { words }, 'recusado 502 undefined Bad Gateway', 502, 0],
    ['a 401 that signs out fails with the expired words', jsonResponse(401, {}), { words }, 'Expirou.', 401, 1],
    ['a 401 that does not sign out is refused like any status', jsonResponse(401, { detail: 'x' }), { words, signOutOn401: false }, 'recusado 401 x ', 401, 0],
    ['a 401 that does not sign out, without words, reads the detail', jsonResponse(401, { detail: 'Sem acesso' }), { signOutOn401: false }, 'Sem acesso', 401, 0],
    ['a stream answer without a body fails with the refused words', new Response(null, { status: 200 }), { words, responseType: 'stream' }, 'recusado 200 undefined ', 200, 0],
  ])('%s', async (_name, response, options, message, status, signOuts) => {
    fetchMock.mockResolvedValue(response);
    const error = (await apiFetch('/x', options).catch((e: unknown) => e)) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect([error.message, error.status, unauthorized.length]).toEqual([message, status, signOuts]);
  });

  test('a stream answer is the body itself, unread', async () => {
    const response = new Response('data: {}\n\n', { status: 200 });
    fetchMock.mockResolvedValue(response);
    expect(await apiFetch('/x', { responseType: 'stream' })).toBe(response.body);
  });

  test('a given token is sent in place of the session\'s; a change from it is the session changing', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    await apiFetch('/x', { token: 'tok-1' });
    expect(sentRequest().headers.Authorization).toBe('Bearer tok-1');
    const error = (await apiFetch('/x', { token: 'tok-old', words }).catch((e: unknown) => e)) as ApiError;
    expect(sentRequest(1).headers.Authorization).toBe('Bearer tok-old');
    expect([error.message, error.status]).toEqual(['Mudou.', 499]);
  });

  test('json: false sends no JSON content type', async () => {
    fetchMock.mockResolvedValue(jsonResponse(200, {}));
    await apiFetch('/x', { method: 'POST', json: false });
    expect(sentRequest().headers).toEqual({ Authorization: 'Bearer tok-1' });
  });
});

describe('a session change during the request', () => {
  function deferredFetch() {
    let answer!: (r: Response) => void;
    fetchMock.mockImplementation(() => new Promise<Response>((resolve) => (answer = resolve)));
    return (r: Response) => answer(r);
  }

  test.each([
    ['a sign-out', async () => void (await sessionVault().clear())],
    ['a sign-in as someone else', async () => void (await signInAs('u2', 'tok-2'))],
  ])('%s before the answer gives 499 even for a 200', async (_name, change) => {
    const answer = deferredFetch();
    const request = apiFetch('/x').catch((e: unknown) => e);
    await change();
    answer(jsonResponse(200, { ok: true }));
    const error = (await request) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect(error.status).toBe(499);
    expect(error.message).toBe('A sessão mudou durante a solicitação.');
  });

  test('a 401 that arrives after a sign-out is a 499 and raises nothing', async () => {
    const answer = deferredFetch();
    const request = apiFetch('/x').catch((e: unknown) => e);
    await sessionVault().clear();
    answer(jsonResponse(401, {}));
    expect(((await request) as ApiError).status).toBe(499);
    expect(unauthorized).toHaveLength(0);
  });

  test('a change while the body is read gives 499', async () => {
    let release!: () => void;
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        release = () => {
          controller.enqueue(new TextEncoder().encode('{"ok":true}'));
          controller.close();
        };
      },
    });
    fetchMock.mockResolvedValue(new Response(body, { status: 200 }));
    const request = apiFetch('/x').catch((e: unknown) => e);
    await vi.waitFor(() => expect(fetchMock).toHaveBeenCalled());
    await Promise.resolve();
    await sessionVault().clear();
    release();
    expect(((await request) as ApiError).status).toBe(499);
  });
});

describe('session accessors', () => {
  test('token and user id come from the session; cacheUserId from the remembered user', async () => {
    expect(getAuthToken()).toBe('tok-1');
    expect(currentUserId()).toBe('u1');
    expect(cacheUserId()).toBe('u1');
    await sessionVault().clear();
    expect(getAuthToken()).toBeNull();
    expect(currentUserId()).toBeNull();
    expect(cacheUserId()).toBe('u1');
  });

  test.each([
    ['missing', null],
    ['unreadable', '{nope'],
    ['without an id', '{"email":"a@b.c"}'],
  ])('cacheUserId is null when notes_user is %s', (_name, stored) => {
    if (stored === null) window.localStorage.removeItem('notes_user');
    else window.localStorage.setItem('notes_user', stored);
    expect(cacheUserId()).toBeNull();
  });

  test('requireUserId without a session raises "auth:unauthorized" and fails', () => {
    signedOut();
    let failure: unknown;
    try {
      requireUserId();
    } catch (error) {
      failure = error;
    }
    expect(failure).toMatchObject({ message: 'Sessão sem usuário — entre novamente', status: 401 });
    expect(unauthorized).toHaveLength(1);
    expect(unauthorized[0].detail).toEqual({ status: 401 });
  });
});

describe('readDetail', () => {
  test.each<[string, Response, unknown]>([
    ['a text detail', jsonResponse(409, { detail: 'Nome já usado' }), 'Nome já usado'],
    ['an object detail, whole', jsonResponse(402, { detail: { reason: 'stamina_insufficient' } }), { reason: 'stamina_insufficient' }],
    ['a validation list', jsonResponse(422, { detail: [{ msg: 'campo obrigatório' }] }), [{ msg: 'campo obrigatório' }]],
    ['a body without detail', jsonResponse(500, { error: 'x' }), undefined],
    ['a list body', jsonResponse(500, ['detail']), undefined],
    ['a null body', jsonResponse(500, null), undefined],
    ['a page that is not JSON', textResponse(502, '<html>Bad Gateway</html>'), undefined],
    ['an empty body', new Response('', { status: 500 }), undefined],
  ])('%s', async (_name, response, detail) => {
    expect(await readDetail(response)).toEqual(detail);
  });
});
