// Helpers shared by server.mjs and the route modules.

let tokenCounter = 0;
// The answer of sign-in and sign-up; tokens are opaque and live until the state is reset.
export function issueLogin(app, user) {
  tokenCounter += 1;
  const token = `fake-${user.user_id}-${Date.now().toString(36)}-${tokenCounter}`;
  app.state.tokens[token] = user.user_id;
  return { token, user_id: user.user_id, email: user.email, name: user.name };
}

// A handler may answer raw bytes: { status, headers, body } with a Buffer or string body.
export function rawResponse(body, { status = 200, contentType = 'application/octet-stream', headers = {} } = {}) {
  return { __raw: true, status, headers: { 'Content-Type': contentType, ...headers }, body };
}

export function isResponse(value) {
  return typeof value === 'object' && value !== null && value.__raw === true;
}

// The whole request body as a Buffer; a body over `limit` bytes fails the request.
export function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new Error('body too large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// One user's records in holder[key] (keyed by user id), a list created empty on first use.
export function userList(holder, key, userId) {
  holder[key] ??= {};
  holder[key][userId] ??= [];
  return holder[key][userId];
}

// What a route registered with `{ owner: 'uid' }` answers, with 403, when :uid is another account.
export const OTHER_ACCOUNT = { detail: 'Acesso negado a registros de outra conta.' };

// The body of a 422 in the service's validation shape. `field` names a member of the request body,
// or is a whole location such as ['path', 'date'].
export function validationError(field, msg, type = 'value_error') {
  return { detail: [{ loc: Array.isArray(field) ? field : ['body', field], msg, type }] };
}

// Failure switches: tests seed `<area>_failures` {family: status}, and every call of that family
// answers that status until the switch is cleared. The status seeded for a family, or null.
export function injectedStatus(state, key, family) {
  const status = state[key]?.[family];
  return Number.isInteger(status) ? status : null;
}

// Answers a seeded failure with `{detail}`; true when it did.
export function injectedFailure(ctx, key, family, detail) {
  const status = injectedStatus(ctx.state, key, family);
  if (status === null) return false;
  ctx.json(status, { detail });
  return true;
}
