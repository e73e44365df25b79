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
