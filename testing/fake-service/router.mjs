// The fake service's tiny router: exact segments and ":name" parameters, matched in the order the
// routes were registered. A pattern segment "*rest" takes the remaining segments (joined by "/").
//
//   router.get('/game/profile/:uid', (ctx) => ({ ... }))            // bearer token required
//   router.get('/auth/config', handler, { public: true })            // no token needed
//   router.get('/events/stream', handler, { tokenInQuery: true })    // token from ?token=
//   router.get('/game/exp/:uid', handler, { owner: 'uid' })          // :uid must be the caller (else 403)
//
// A handler answers a JSON value (200), null/undefined (204), rawResponse(...) from helpers.mjs,
// or writes to ctx.res itself (server-sent events).
export class Router {
  constructor() {
    this.routes = [];
  }

  add(method, pattern, handler, options = {}) {
    const segments = splitPath(pattern);
    this.routes.push({ method, pattern, segments, handler, options });
    return this;
  }

  get(pattern, handler, options) {
    return this.add('GET', pattern, handler, options);
  }
  post(pattern, handler, options) {
    return this.add('POST', pattern, handler, options);
  }
  put(pattern, handler, options) {
    return this.add('PUT', pattern, handler, options);
  }
  patch(pattern, handler, options) {
    return this.add('PATCH', pattern, handler, options);
  }
  delete(pattern, handler, options) {
    return this.add('DELETE', pattern, handler, options);
  }

  match(method, path) {
    const parts = splitPath(path);
    for (const route of this.routes) {
      if (route.method !== method) continue;
      const params = matchSegments(route.segments, parts);
      if (params) return { route, params };
    }
    return null;
  }

  hasPath(path) {
    const parts = splitPath(path);
    return this.routes.some((route) => matchSegments(route.segments, parts) !== null);
  }
}

function splitPath(path) {
  return path.split('/').filter((s) => s !== '');
}

function matchSegments(pattern, parts) {
  const params = {};
  for (let i = 0; i < pattern.length; i += 1) {
    const seg = pattern[i];
    if (seg.startsWith('*')) {
      params[seg.slice(1)] = parts.slice(i).map(safeDecode).join('/');
      return params;
    }
    if (i >= parts.length) return null;
    if (seg.startsWith(':')) params[seg.slice(1)] = safeDecode(parts[i]);
    else if (seg !== parts[i]) return null;
  }
  return parts.length === pattern.length ? params : null;
}

function safeDecode(segment) {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}
