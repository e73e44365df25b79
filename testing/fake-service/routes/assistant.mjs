// The assistant's run: POST /chat/agui answers server-sent events in the run protocol (run start,
// reasoning, tool calls with streamed arguments and results, text deltas, run end), written in
// paced chunks cut at arbitrary bytes, so a client meets events split inside "data:" and inside
// multi-byte characters. Replies are scripted from the user's text and the account's board and
// profile; the board's "Finalizar sprint" request ends the sprint for real; "?mestre=1" gives the
// guided focus-session reply. Threads are kept by `threadId`.
//
// Seeds under `chat` (POST /__control/seed {"chat": {...}}):
//   http: {status, body}        the run is refused with that status and JSON body
//   run_error: {message?, status?}  a RUN_ERROR after the first words
//   empty: true                 RUN_STARTED and RUN_FINISHED only
//   line_end: "crlf" | "cr"     line ends of the event stream (LF otherwise)
//   unterminated: true          the last event comes without its closing blank line
//   pace_ms: n                  pause between chunks (a slow reply)
//   title_fails: true           POST /chat/title answers 503
//   offline: true               GET /chat/status answers {online: false}
//   tts: {status, detail?}      POST /chat/tts is refused (402 / 403 with a detail)
//   tts_disabled: true          GET /chat/tts/status answers {enabled: false}
// In-process tests set `app.assistant.paceMs` (default 30) and `app.assistant.cutSeed`.
//
// Also here: the speech (espeak-ng, pt-BR voice, as WAV) and the learning
// platform's session (GET|POST|DELETE /brightspace/...): a cookie text with a well-formed
// d2lSessionVal is taken as valid; the value itself is never kept.
import { spawn } from 'node:child_process';
import { rawResponse } from '../helpers.mjs';
import { profileView, streakDays } from '../ledger.mjs';
import { withRealSizes } from '../speech.mjs';
import { boardOf, finalizeSprint, overdueCards } from './board.mjs';

export const QUICK_PROMPT_TITLES = {
  status: 'Status do dia',
  'resumo do board': 'Resumo do board',
  'cards atrasados': 'Cards atrasados',
  'o que concluí esta semana?': 'Conquistas da semana',
  'extrai tarefas das reuniões': 'Tarefas das reuniões',
};

const DEFAULT_PACE_MS = 30;
const PIECES_PER_TICK = 6;

// A small seeded generator, so a run's cuts can be repeated in a test.
function generator(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hash(text) {
  let h = 2166136261;
  for (const ch of String(text)) h = Math.imul(h ^ ch.codePointAt(0), 16777619) >>> 0;
  return h;
}

/** The bytes of the stream in pieces of 1 to 48 bytes, cut anywhere (inside characters too). */
export function cutBytes(bytes, seed) {
  const next = generator(seed);
  const pieces = [];
  let at = 0;
  while (at < bytes.length) {
    const size = 1 + Math.floor(next() * 48);
    pieces.push(bytes.subarray(at, Math.min(bytes.length, at + size)));
    at += size;
  }
  return pieces;
}

/** One event as event-stream text: sometimes with a name, an id or a comment, as servers write. */
export function frameEvent(event, index, lineEnd = '\n', terminated = true) {
  const lines = [];
  if (index % 5 === 0) lines.push(': quillmark');
  if (index % 3 === 0) lines.push(`event: ${event.type}`);
  if (index % 4 === 1) lines.push(`id: ${index}`);
  lines.push(`data: ${JSON.stringify(event)}`);
  return lines.join(lineEnd) + lineEnd + (terminated ? lineEnd : '');
}

export function frameEvents(events, { lineEnd = '\n', unterminated = false } = {}) {
  return events.map((event, i) => frameEvent(event, i, lineEnd, !(unterminated && i === events.length - 1))).join('');
}

// Text in small pieces, the way a model streams it: a word or two at a time, sometimes less.
function pieces(text, seed) {
  const next = generator(seed);
  const parts = [];
  const points = Array.from(text);
  let at = 0;
  while (at < points.length) {
    const size = 2 + Math.floor(next() * 9);
    parts.push(points.slice(at, at + size).join(''));
    at += size;
  }
  return parts;
}

function textEvents(text, messageId, seed) {
  return [
    { type: 'TEXT_MESSAGE_START', messageId, role: 'assistant' },
    ...pieces(text, seed).map((delta) => ({ type: 'TEXT_MESSAGE_CONTENT', messageId, delta })),
    { type: 'TEXT_MESSAGE_END', messageId },
  ];
}

function reasoningEvents(text, messageId, seed) {
  return [
    { type: 'REASONING_START', messageId },
    { type: 'REASONING_MESSAGE_START', messageId },
    ...pieces(text, seed).map((delta) => ({ type: 'REASONING_MESSAGE_CONTENT', messageId, delta })),
    { type: 'REASONING_MESSAGE_END', messageId },
    { type: 'REASONING_END', messageId },
  ];
}

function toolEvents(toolCallId, toolCallName, args, result, seed) {
  return [
    { type: 'TOOL_CALL_START', toolCallId, toolCallName },
    ...pieces(JSON.stringify(args), seed).map((delta) => ({ type: 'TOOL_CALL_ARGS', toolCallId, delta })),
    { type: 'TOOL_CALL_END', toolCallId },
    { type: 'TOOL_CALL_RESULT', toolCallId, content: result },
  ];
}

function bar(label, value, max) {
  const percent = max > 0 ? Math.round((value / max) * 100) : 0;
  const filled = Math.max(0, Math.min(12, Math.round(percent / (100 / 12))));
  return `${label}: \`${'█'.repeat(filled)}${'░'.repeat(12 - filled)}\` ${value}/${max} (${percent}%)`;
}

function columnsOf(state, userId) {
  return boardOf(state, userId)?.columns ?? [];
}

function cardsIn(state, userId, listName) {
  return columnsOf(state, userId).find((c) => c.name === listName)?.cards ?? [];
}

function taskLine(card) {
  const difficulty = card.difficulty ?? 3;
  return `- (${difficulty}) ${card.title} [${card.list}]`;
}

function dueText(iso) {
  const d = new Date(iso);
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T${two(d.getHours())}:${two(d.getMinutes())}`;
}

function firstName(user) {
  return String(user?.name ?? '').split(' ')[0] || 'você';
}

// The board's "Finalizar sprint" request: the sprint really ends (board.mjs), and the reply tells
// what moved.
function finalizeSprintReply(app, user, state) {
  const finished = finalizeSprint(app, state, user.user_id);
  if (!finished) {
    return {
      reasoning: 'Pedido de finalizar a sprint: vou conferir a lista Done antes de mexer no board.',
      tools: [{ name: 'finalize_sprint', args: { move_done_to_history: true }, result: { finalized: false, cards: 0, reason: 'Done está vazia.' } }],
      text: 'Não há tarefas em **Done**, então a sprint continua aberta. Conclua uma tarefa e peça de novo.',
    };
  }
  const plural = finished.cards === 1 ? 'tarefa' : 'tarefas';
  return {
    reasoning: 'Pedido de finalizar a sprint: vou mover as tarefas de Done para o histórico e fechar a sprint.',
    tools: [
      {
        name: 'finalize_sprint',
        args: { move_done_to_history: true },
        result: {
          finalized: true,
          sprint: finished.sprint,
          cards: finished.cards,
          points: finished.points,
          moved: finished.titles,
          sprints_finalized: finished.sprints_finalized,
        },
      },
    ],
    text: [
      `🏁 **${finished.sprint} finalizada.** ${finished.cards} ${plural} (${finished.points} pts) saíram de Done para o histórico da sprint:`,
      ...finished.titles.map((title) => `- ${title}`),
      '',
      `Esta foi a sua sprint finalizada número ${finished.sprints_finalized}. A lista Done está livre para a próxima.`,
    ].join('\n'),
  };
}

// What the agent would do for each quick prompt, from the account's own records.
function scriptedReply(text, user, state, app) {
  const key = text.trim().toLowerCase();
  if (key.startsWith('finalizar sprint')) return finalizeSprintReply(app, user, state);
  const uid = user.user_id;
  // The streak as the Today page and the board's stats count it.
  const profile = state.game?.profiles?.[uid] ? profileView(state, uid) : null;
  const doing = cardsIn(state, uid, 'Doing');
  const todo = cardsIn(state, uid, 'To Do');
  const done = cardsIn(state, uid, 'Done');

  if (key === 'status') {
    const p = profile ?? { level: 1, exp: 0, exp_to_next: 100, mp: 0, mp_max: 10, stamina_current: 50, stamina_max: 100, streak_days: streakDays(state, uid), rank: 'E', title: 'Iniciante' };
    const result = [
      '📊 *STATUS DO DIA* 📊',
      `Nível ${p.level} · Rank ${p.rank} · ${p.title}`,
      bar('EXP', p.exp, p.exp_to_next),
      bar('MP', p.mp, p.mp_max),
      bar('Stamina', p.stamina_current, p.stamina_max),
      `⚡ ST: \`${p.stamina_current}\` 🔥 DIAS: \`${p.streak_days}\``,
    ].join('\n');
    const focus = doing[0] ?? todo[0];
    return {
      reasoning: 'O usuário pediu o status. Vou consultar o perfil e as tarefas em andamento antes de sugerir o próximo passo.',
      tools: [{ name: 'get_player_status', args: { user_id: uid }, result }],
      text:
        `Bom dia, ${firstName(user)}! Você está no **nível ${p.level}** com ${p.exp} de ${p.exp_to_next} pontos, ` +
        `e a sequência já chega a **${p.streak_days} dias**. 🔥\n\n` +
        (focus ? `Sugiro começar por *${focus.title}*: uma sessão de foco de 20 minutos já faz diferença hoje.` : 'Seu board está livre: que tal criar a primeira tarefa do dia?'),
    };
  }

  if (key === 'resumo do board') {
    const all = [...doing, ...todo];
    const result = all.length > 0 ? all.map(taskLine).join('\n') : 'Nenhum card aberto.';
    const lines = [];
    if (doing.length > 0) lines.push(`📋 **Em andamento** (${doing.length}):`, ...doing.map(taskLine), '');
    if (todo.length > 0) lines.push(`📋 **A fazer** (${todo.length}):`, ...todo.map(taskLine), '');
    lines.push(
      all.length > 0
        ? `São **${all.length} tarefas abertas** e ${done.length} concluídas. Termine o que está em andamento antes de puxar algo novo.`
        : 'Não há tarefas abertas no momento.',
    );
    return {
      reasoning: 'Vou ler o board inteiro e agrupar por coluna.',
      tools: [{ name: 'view_board', args: { include_done: false }, result }],
      text: lines.join('\n'),
    };
  }

  if (key === 'cards atrasados') {
    const now = Date.now();
    const overdue = overdueCards(state, uid, now);
    const lines =
      overdue.length > 0
        ? [
            `🔴 **Atrasadas** (${overdue.length}):`,
            ...overdue.map(
              (c) => `${taskLine(c)} — venceu ${dueText(c.due)} (${Math.max(1, Math.round((now - Date.parse(c.due)) / 3_600_000))}h atrás)`,
            ),
            '',
            'Que tal renegociar os prazos ou quebrar a maior delas em partes menores?',
          ]
        : ['✅ Nenhuma tarefa atrasada. Seus prazos estão em dia — continue assim!'];
    return {
      tools: [
        {
          name: 'get_overdue_cards',
          args: { limit: 20 },
          result: { total: overdue.length, cards: overdue.map((c) => ({ id: c.id, title: c.title, due: c.due })) },
        },
      ],
      text: lines.join('\n'),
    };
  }

  if (key === 'o que concluí esta semana?') {
    const rows = done.map((c) => `[seg 09:14] CARD.COMPLETED — ${c.title}`);
    const result = rows.length > 0 ? rows.join('\n') : 'Nenhum evento de conclusão nos últimos 7 dias.';
    return {
      tools: [{ name: 'query_events', args: { days: 7, types: ['CARD.COMPLETED'] }, result }],
      text:
        done.length > 0
          ? `Nesta semana você concluiu **${done.length} ${done.length === 1 ? 'tarefa' : 'tarefas'}**:\n${rows.join('\n')}\n+${done.length * 40} EXP — conclusões da semana`
          : 'Ainda não há tarefas concluídas nesta semana. A mais próxima de terminar é a que está em andamento: uma sessão de foco hoje já conta!',
    };
  }

  if (key === 'extrai tarefas das reuniões') {
    const created = [
      { id: `c-m${Date.now().toString(36)}a`, title: 'Enviar resumo da reunião de orientação', difficulty: 2 },
      { id: `c-m${Date.now().toString(36)}b`, title: 'Preparar slides do seminário de quinta', difficulty: 5 },
    ];
    const column = columnsOf(state, uid).find((c) => c.name === 'To Do');
    if (column) {
      for (const c of created) {
        column.cards.push({ id: c.id, title: c.title, desc: 'Extraída da reunião de orientação.', list: 'To Do', difficulty: c.difficulty, due: null, due_complete: false, labels: [], minutes: 0 });
      }
    }
    return {
      reasoning: 'Vou buscar as reuniões recentes e transformar os combinados em tarefas.',
      tools: [
        {
          name: 'list_recent_meetings',
          args: { days: 7 },
          result: '• Reunião de orientação (ontem, 45 min)\n• Alinhamento do grupo de estudos (terça, 30 min)',
        },
        {
          name: 'scan_meetings_for_cards',
          args: { meeting: 'Reunião de orientação' },
          result: `✅ ${created.length} cards criados em To Do:\n${created.map((c) => `• ${c.title}`).join('\n')}`,
        },
      ],
      text: `Encontrei ${created.length} combinados na reunião de orientação e criei as tarefas:\n${created
        .map((c) => `- (${c.difficulty}) ${c.title} [To Do]`)
        .join('\n')}\n\nQuer que eu defina prazos para elas?`,
    };
  }

  return null;
}

function guidedReply(text) {
  const card = /Card: (.+)/.exec(text)?.[1]?.trim() ?? 'sua tarefa';
  const minutes = /SESSÃO GUIADA INICIADA: (\d+)/.exec(text)?.[1];
  const source = /Fonte: (\S+)/.exec(text)?.[1];
  const quiz = {
    questions: [
      {
        q: 'Antes de começar: qual é o objetivo desta sessão?',
        options: ['Terminar tudo de uma vez', 'Avançar um passo concreto', 'Só ler por cima'],
        answer: 1,
        explanation: 'Sessões curtas rendem mais com um objetivo pequeno e claro.',
      },
    ],
  };
  return {
    reasoning: 'Sessão guiada: vou propor um roteiro curto com base no card e no tempo planejado.',
    tools: [],
    text: [
      '🎯 *SESSÃO GUIADA* 🎯',
      `Vamos trabalhar em **${card}**${minutes ? ` pelos próximos ${minutes} minutos` : ''}.`,
      '',
      '1. Dois minutos para reler onde você parou.',
      '2. Escolha uma parte pequena e resolva só ela.',
      '3. Nos últimos minutos, anote o que falta para a próxima sessão.',
      ...(source ? ['', `Fonte do card: ${source}`] : []),
      '',
      '```a2ui:quiz',
      JSON.stringify(quiz),
      '```',
    ].join('\n'),
  };
}

function freeReply(text, previous) {
  const topic = text.length > 80 ? `${text.slice(0, 77)}…` : text;
  const opening = previous > 0 ? 'Continuando nossa conversa: ' : '';
  return {
    tools: [],
    text:
      `${opening}entendi o seu pedido sobre “${topic}”.\n\n` +
      'Posso ajudar de três jeitos:\n' +
      '- organizar isso em tarefas no seu board;\n' +
      '- montar um plano de estudo curto;\n' +
      '- resumir o que já existe sobre o assunto nas suas anotações.\n\n' +
      'Por onde prefere começar?',
  };
}

function runEvents(reply, { threadId, runId }, seed) {
  const messageId = `msg-${runId}`;
  const events = [{ type: 'RUN_STARTED', threadId, runId }];
  if (reply.reasoning) events.push(...reasoningEvents(reply.reasoning, `${messageId}-r`, seed + 1));
  reply.tools.forEach((tool, i) => {
    events.push(...toolEvents(`call-${runId}-${i + 1}`, tool.name, tool.args, tool.result, seed + 2 + i));
  });
  events.push(...textEvents(reply.text, messageId, seed + 9));
  events.push({ type: 'RUN_FINISHED', threadId, runId });
  return events;
}

function userTextOf(body) {
  const messages = Array.isArray(body?.messages) ? body.messages : [];
  const last = messages[messages.length - 1];
  return typeof last?.content === 'string' ? last.content : '';
}

function suggestTitle(userText) {
  const key = userText.trim().toLowerCase();
  if (QUICK_PROMPT_TITLES[key]) return QUICK_PROMPT_TITLES[key];
  const words = userText.replace(/\s+/g, ' ').trim().split(' ').slice(0, 5).join(' ');
  const title = words.length > 40 ? words.slice(0, 40).trim() : words;
  return title ? title[0].toUpperCase() + title.slice(1) : 'Conversa';
}

export function speak(text) {
  return new Promise((resolve, reject) => {
    const child = spawn('espeak-ng', ['-v', 'pt-br', '-s', '170', '--stdout'], { stdio: ['pipe', 'pipe', 'ignore'] });
    const chunks = [];
    child.stdout.on('data', (c) => chunks.push(c));
    child.on('error', reject);
    child.on('close', (code) => (code === 0 ? resolve(withRealSizes(Buffer.concat(chunks))) : reject(new Error(`espeak-ng saiu com ${code}`))));
    child.stdin.end(text);
  });
}

// Markdown marks and block characters are not read aloud.
function speakable(text) {
  return text
    .replace(/```[\s\S]*?```/g, ' ')
    .replace(/[*_`#█░═─]/g, '')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 600);
}

const COOKIE_VALUE = /(?:^|;\s*)d2lSessionVal=([A-Za-z0-9_-]{8,})(?:;|$)/;

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export default function registerAssistant(router, app) {
  app.assistant = { paceMs: DEFAULT_PACE_MS, cutSeed: null };
  const threads = new Map();
  app.onReset(() => threads.clear());
  app.assistant.threads = threads;

  router.post('/chat/agui', async (ctx) => {
    const seeds = ctx.state.chat ?? {};
    const body = ctx.body ?? {};
    const threadId = typeof body.threadId === 'string' && body.threadId ? body.threadId : 'sem-conversa';
    const runId = typeof body.runId === 'string' && body.runId ? body.runId : `run-${Date.now().toString(36)}`;

    if (seeds.http) {
      return ctx.json(Number(seeds.http.status) || 500, seeds.http.body ?? {});
    }

    const userText = userTextOf(body);
    const threadKey = `${ctx.user.user_id}:${threadId}`;
    const history = threads.get(threadKey) ?? [];
    // Text pieces follow the run id; byte cuts follow the test's seed when one is set.
    const seed = hash(runId);
    const cutSeed = app.assistant.cutSeed ?? seed;

    let events;
    let replyText = '';
    if (seeds.empty) {
      events = [
        { type: 'RUN_STARTED', threadId, runId },
        { type: 'RUN_FINISHED', threadId, runId },
      ];
    } else if (seeds.run_error) {
      events = [
        { type: 'RUN_STARTED', threadId, runId },
        ...textEvents('Estou consultando seus dados', `msg-${runId}`, seed).slice(0, -1),
        { type: 'RUN_ERROR', ...(seeds.run_error.message !== undefined ? { message: seeds.run_error.message } : {}), ...(seeds.run_error.status !== undefined ? { status: seeds.run_error.status } : {}) },
      ];
    } else {
      const guided = ctx.query.get('mestre') === '1';
      const reply = (guided ? guidedReply(userText) : scriptedReply(userText, ctx.user, ctx.state, app)) ?? freeReply(userText, history.length);
      replyText = reply.text;
      events = runEvents(reply, { threadId, runId }, seed);
      if (seeds.unterminated) events.push({ type: 'TEXT_MESSAGE_CONTENT', messageId: `msg-${runId}`, delta: ' [trecho sem fim]' });
    }
    history.push({ role: 'user', content: userText });
    if (replyText) history.push({ role: 'assistant', content: replyText });
    threads.set(threadKey, history);

    const lineEnd = seeds.line_end === 'crlf' ? '\r\n' : seeds.line_end === 'cr' ? '\r' : '\n';
    const bytes = Buffer.from(frameEvents(events, { lineEnd, unterminated: seeds.unterminated === true }), 'utf8');
    const pace = Number(seeds.pace_ms ?? app.assistant.paceMs) || 0;

    const { res, req } = ctx;
    res.writeHead(200, { 'Content-Type': 'text/event-stream; charset=utf-8', 'Cache-Control': 'no-cache', Connection: 'keep-alive' });
    let closed = false;
    req.on('close', () => {
      closed = true;
    });
    res.on('close', () => {
      closed = true;
    });
    // A few pieces per tick: each burst reaches the client as one chunk, ending at any byte.
    const all = cutBytes(bytes, cutSeed);
    for (let i = 0; i < all.length; i += PIECES_PER_TICK) {
      if (closed) return;
      for (const piece of all.slice(i, i + PIECES_PER_TICK)) res.write(piece);
      await wait(pace);
    }
    if (!closed) res.end();
  });

  router.get('/chat/status', (ctx) => ({ online: !ctx.state.chat?.offline }));

  router.get('/chat/tts/status', (ctx) => ({ enabled: !ctx.state.chat?.tts_disabled }));

  router.post('/chat/tts', async (ctx) => {
    const refused = ctx.state.chat?.tts;
    if (refused) return ctx.json(Number(refused.status) || 500, refused.detail === undefined ? {} : { detail: refused.detail });
    const text = speakable(typeof ctx.body?.text === 'string' ? ctx.body.text : '');
    if (!text) return ctx.json(422, { detail: 'Nada para ler.' });
    return rawResponse(await speak(text), { contentType: 'audio/wav' });
  });

  const lms = new Map();
  app.onReset(() => lms.clear());
  app.assistant.lms = lms;

  router.get('/brightspace/status', (ctx) => {
    const held = lms.get(ctx.user.user_id);
    return { configured: true, valid: Boolean(held), user: held?.user ?? null };
  });

  router.post('/brightspace/session', (ctx) => {
    const cookie = typeof ctx.body?.cookie === 'string' ? ctx.body.cookie : '';
    const match = COOKIE_VALUE.exec(cookie);
    if (!match) {
      return ctx.json(422, { detail: 'Sessão do AVA inválida ou expirada: copie de novo o valor de d2lSessionVal.' });
    }
    const held = { user: ctx.user.name || 'Estudante', unique_name: ctx.user.email };
    lms.set(ctx.user.user_id, held);
    return { user: held.user, unique_name: held.unique_name };
  });

  router.delete('/brightspace/session', (ctx) => {
    lms.delete(ctx.user.user_id);
    return null;
  });

  router.post('/chat/title', (ctx) => {
    if (ctx.state.chat?.title_fails) return ctx.json(503, { detail: 'Títulos indisponíveis no momento.' });
    const userText = typeof ctx.body?.user_text === 'string' ? ctx.body.user_text : '';
    return { title: suggestTitle(userText) };
  });
}
