// A scripted `fetch` for the requests made before a session exists (/auth/login, /auth/signup,
// /auth/config). Each route answers a Response or a function of the parsed body; unscripted
// routes answer 404. The requests are recorded with their parsed JSON bodies.
export type AuthRoute = Response | ((body: unknown) => Response | Promise<Response>);

export interface FakeAuthFetch {
  requests: { method: string; path: string; body: unknown; headers: Record<string, string> }[];
  route(method: string, path: string, answer: AuthRoute): void;
  install(): void;
}

export function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export function createFakeAuthFetch(): FakeAuthFetch {
  const routes = new Map<string, AuthRoute>();
  const fake: FakeAuthFetch = {
    requests: [],
    route(method, path, answer) {
      routes.set(`${method} ${path}`, answer);
    },
    install() {
      vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
        const method = init.method ?? 'GET';
        const path = new URL(url).pathname.replace(/^\/api\/v1/, '');
        const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
        fake.requests.push({ method, path, body, headers: (init.headers ?? {}) as Record<string, string> });
        const answer = routes.get(`${method} ${path}`);
        if (!answer) return json(404, { detail: 'Not Found' });
        const response = typeof answer === 'function' ? await answer(body) : answer.clone();
        return response;
      });
    },
  };
  return fake;
}
