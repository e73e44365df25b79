// Sign-in, sign-up, the public configuration and the signed-in user. Errors have the real
// service's shape: {detail: text} or, for a malformed body, {detail: [{loc, msg, type}]}.
import { issueLogin, validationError } from '../helpers.mjs';
import { newAccountBoard } from './board.mjs';

const MIN_PASSWORD = 6;

function validation(body, fields) {
  const problems = [];
  for (const field of fields) {
    const value = body?.[field];
    if (typeof value !== 'string' || value.trim() === '') {
      problems.push({ loc: ['body', field], msg: `Campo obrigatório: ${field}`, type: 'missing' });
    }
  }
  return problems;
}

function publicUser(user) {
  return { user_id: user.user_id, email: user.email, name: user.name };
}

export default function registerAuth(router, app) {
  router.get('/auth/config', (ctx) => ({ signup_enabled: ctx.state.config?.signup_enabled === true }), { public: true });

  router.post(
    '/auth/login',
    (ctx) => {
      const problems = validation(ctx.body, ['email', 'password']);
      if (problems.length) return ctx.json(422, { detail: problems });
      const email = ctx.body.email.trim().toLowerCase();
      const user = ctx.state.users.find((u) => u.email.toLowerCase() === email);
      if (!user || user.password !== ctx.body.password) {
        return ctx.json(401, { detail: 'E-mail ou senha incorretos.' });
      }
      return issueLogin(app, user);
    },
    { public: true },
  );

  router.post(
    '/auth/signup',
    (ctx) => {
      if (ctx.state.config?.signup_enabled !== true) {
        return ctx.json(403, { detail: 'O cadastro público está fechado.' });
      }
      const problems = validation(ctx.body, ['email', 'password', 'name']);
      if (problems.length) return ctx.json(422, { detail: problems });
      const email = ctx.body.email.trim().toLowerCase();
      if (ctx.body.password.length < MIN_PASSWORD) {
        return ctx.json(422, validationError('password', `A senha precisa ter ao menos ${MIN_PASSWORD} caracteres.`, 'too_short'));
      }
      if (ctx.state.users.some((u) => u.email.toLowerCase() === email)) {
        return ctx.json(409, { detail: 'Este e-mail já está cadastrado.' });
      }
      const user = {
        user_id: `u-${Date.now().toString(36)}-${ctx.state.users.length + 1}`,
        email,
        name: ctx.body.name.trim(),
        password: ctx.body.password,
        capabilities: [],
      };
      ctx.state.users.push(user);
      // A new account starts with the board's three lists, so its first card has somewhere to go.
      ctx.state.boards ??= {};
      ctx.state.boards[user.user_id] = newAccountBoard();
      return issueLogin(app, user);
    },
    { public: true },
  );

  router.get('/auth/me', (ctx) => publicUser(ctx.user));

  router.post('/auth/logout', (ctx) => {
    delete ctx.state.tokens[ctx.token];
    return null;
  });
}
