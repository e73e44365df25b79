// The assistant's streamed run and titles over real HTTP: `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';
import { cutBytes, frameEvents } from '../routes/assistant.mjs';

let service;
let base;
let token;

before(async () => {
  service = await createFakeService({ demo: true });
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

beforeEach(async () => {
  service.app.reset({ demo: true });
  service.app.assistant.paceMs = 0;
  service.app.assistant.cutSeed = null;
  const login = await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) });
  token = (await login.json()).token;
});

function seed(chat) {
  return fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ chat }) });
}

function run(text, { threadId = 't-1', runId = 'r-1', query = '' } = {}) {
  return fetch(`${base}/api/v1/chat/agui${query}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: JSON.stringify({
      threadId,
      runId,
      state: {},
      messages: [{ id: 'm-1', role: 'user', content: text }],
      tools: [],
      context: [],
      forwardedProps: {},
    }),
  });
}

// The event-stream grammar, enough for the test: any line end, blank-line separated events,
// each "data:" line one JSON event; an event without its closing blank line is not complete.
function parse(text) {
  const normal = text.replace(/\r\n|\r/g, '\n');
  const blocks = normal.split('\n\n');
  const complete = blocks.slice(0, -1);
  return complete.flatMap((block) =>
    block
      .split('\n')
      .filter((line) => line.startsWith('data:'))
      .map((line) => JSON.parse(line.slice(5))),
  );
}

async function events(text, options) {
  const response = await run(text, options);
  assert.equal(response.status, 200);
  assert.match(response.headers.get('content-type'), /^text\/event-stream/);
  return parse(await response.text());
}

const joined = (list, type, id) =>
  list
    .filter((e) => e.type === type && (id === undefined || e.toolCallId === id))
    .map((e) => e.delta)
    .join('');

describe('scripted replies', () => {
  test('"Status" reasons, calls a read tool with streamed arguments and answers from the profile', async () => {
    const list = await events('Status');
    assert.equal(list[0].type, 'RUN_STARTED');
    assert.equal(list[0].threadId, 't-1');
    assert.equal(list.at(-1).type, 'RUN_FINISHED');
    assert.match(joined(list, 'REASONING_MESSAGE_CONTENT'), /status/);
    const start = list.find((e) => e.type === 'TOOL_CALL_START');
    assert.equal(start.toolCallName, 'get_player_status');
    assert.deepEqual(JSON.parse(joined(list, 'TOOL_CALL_ARGS', start.toolCallId)), { user_id: 'u-demo' });
    const result = list.find((e) => e.type === 'TOOL_CALL_RESULT');
    assert.match(result.content, /EXP: `█+░*` 460\/800 \(57%\)/);
    assert.match(joined(list, 'TEXT_MESSAGE_CONTENT'), /nível 7\*\*.*12 dias/s);
  });

  test('the board summary writes task lines of the account\'s cards; overdue cards come as an object', async () => {
    // A board of its own, so the demo board can grow without changing what this reads.
    const card = (id, title, list) => ({ id, title, desc: '', list, difficulty: null, due: null, due_complete: false, labels: [], minutes: 0 });
    await fetch(`${base}/__control/seed`, {
      method: 'POST',
      body: JSON.stringify({
        boards: {
          'u-demo': {
            can_finalize_sprint: false,
            columns: [
              { id: 'todo', name: 'To Do', cards: [card('c-1', 'Revisar capítulo 3 de cálculo', 'To Do'), card('c-2', 'Organizar anotações da semana', 'To Do')] },
              { id: 'doing', name: 'Doing', cards: [card('c-3', 'Lista de exercícios de física', 'Doing')] },
              { id: 'done', name: 'Done', cards: [] },
            ],
          },
        },
      }),
    });
    const summary = joined(await events('Resumo do board'), 'TEXT_MESSAGE_CONTENT');
    assert.match(summary, /📋 \*\*Em andamento\*\* \(\d+\):\n- \(\d+\) Lista de exercícios de física \[Doing\]/);
    assert.match(summary, /📋 \*\*A fazer\*\* \(\d+\):\n- \(\d+\) Revisar capítulo 3 de cálculo \[To Do\]/);

    const list = await events('Cards atrasados');
    const overdue = list.find((e) => e.type === 'TOOL_CALL_RESULT');
    assert.equal(overdue.content.total, overdue.content.cards.length);
    const text = joined(list, 'TEXT_MESSAGE_CONTENT');
    if (overdue.content.total > 0) {
      assert.match(text, new RegExp(`^🔴 \\*\\*Atrasadas\\*\\* \\(${overdue.content.total}\\):\n- \\(\\d+\\) .+ \\[.+\\] — venceu \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d \\(\\d+h atrás\\)`));
    } else {
      assert.match(text, /^✅ Nenhuma tarefa atrasada/);
    }
  });

  test('"Cards atrasados" lists exactly the board\'s open cards whose due passed', async () => {
    const card = (id, list, due, extra = {}) => ({ id, title: `Tarefa ${id}`, desc: '', list, difficulty: 3, due, due_complete: false, labels: [], minutes: 0, ...extra });
    await fetch(`${base}/__control/seed`, {
      method: 'POST',
      body: JSON.stringify({
        boards: {
          'u-demo': {
            can_finalize_sprint: true,
            columns: [
              { id: 'todo', name: 'To Do', cards: [card('late-todo', 'To Do', '@-2h'), card('soon', 'To Do', '@+2h'), card('no-due', 'To Do', null)] },
              { id: 'doing', name: 'Doing', cards: [card('late-doing', 'Doing', '@-3d'), card('met', 'Doing', '@-1h', { due_complete: true })] },
              { id: 'done', name: 'Done', cards: [card('late-done', 'Done', '@-5h')] },
            ],
          },
        },
      }),
    });
    const result = (await events('Cards atrasados')).find((e) => e.type === 'TOOL_CALL_RESULT');
    assert.deepEqual(result.content.cards.map((c) => c.id).sort(), ['late-doing', 'late-todo']);
    assert.equal(result.content.total, 2);
  });

  test('"Finalizar sprint" ends the sprint: Done goes to the history, the count rises, SPRINT and CARD events go out', async () => {
    const board = async () => (await fetch(`${base}/api/v1/board`, { headers: { Authorization: `Bearer ${token}` } })).json();
    const stats = async () => (await fetch(`${base}/api/v1/board/stats`, { headers: { Authorization: `Bearer ${token}` } })).json();
    const pushed = [];
    const stop = service.app.onEvent((userId, event) => pushed.push([userId, event.event_type, event.event]));
    try {
      const done = (await board()).columns.find((c) => c.name === 'Done').cards;
      assert.ok(done.length > 0, 'the demo board has cards in Done');
      const sprintsBefore = (await stats()).sprints_finalized;
      const list = await events('Finalizar sprint: finalize a sprint atual do meu quadro, movendo todas as tarefas de Done para o histórico da sprint.');
      const start = list.find((e) => e.type === 'TOOL_CALL_START');
      assert.equal(start.toolCallName, 'finalize_sprint');
      const result = list.find((e) => e.type === 'TOOL_CALL_RESULT').content;
      assert.deepEqual([result.finalized, result.cards, result.moved], [true, done.length, done.map((c) => c.title)]);
      const text = joined(list, 'TEXT_MESSAGE_CONTENT');
      for (const card of done) assert.ok(text.includes(card.title), `the reply names ${card.title}`);

      assert.deepEqual((await board()).columns.find((c) => c.name === 'Done').cards, []);
      assert.equal((await stats()).sprints_finalized, sprintsBefore + 1);
      const sprint = service.app.state.board_sprints['u-demo'].at(-1);
      assert.deepEqual(sprint.card_ids, done.map((c) => String(c.id)));
      assert.equal(sprint.points, done.reduce((sum, c) => sum + c.difficulty, 0));
      assert.deepEqual(pushed.filter(([, type]) => type === 'SPRINT'), [['u-demo', 'SPRINT', 'FINALIZED']]);
      assert.equal(pushed.filter(([, type, name]) => type === 'CARD' && name === 'ARCHIVED').length, done.length);

      // Again with Done empty: nothing is finalized, and the reply says so.
      const again = await events('Finalizar sprint: finalize a sprint atual do meu quadro.');
      assert.equal(again.find((e) => e.type === 'TOOL_CALL_RESULT').content.finalized, false);
      assert.match(joined(again, 'TEXT_MESSAGE_CONTENT'), /Não há tarefas em \*\*Done\*\*/);
      assert.equal((await stats()).sprints_finalized, sprintsBefore + 1);
    } finally {
      stop();
    }
  });

  test('meeting extraction is a write tool whose cards land on the board', async () => {
    const list = await events('Extrai tarefas das reuniões');
    const names = list.filter((e) => e.type === 'TOOL_CALL_START').map((e) => e.toolCallName);
    assert.deepEqual(names, ['list_recent_meetings', 'scan_meetings_for_cards']);
    assert.match(list.filter((e) => e.type === 'TOOL_CALL_RESULT')[1].content, /^✅ 2 cards criados/);
    const board = await (await fetch(`${base}/api/v1/board`, { headers: { Authorization: `Bearer ${token}` } })).json();
    const todo = board.columns.find((c) => c.name === 'To Do').cards.map((c) => c.title);
    assert.ok(todo.includes('Preparar slides do seminário de quinta'));
  });

  test('a guided run answers with a plan for the card and a quiz; a thread remembers its turns', async () => {
    const guided = joined(
      await events('SESSÃO GUIADA INICIADA: 20 min\nCard: Revisar capítulo 3\nMe ajude a estudar nesta sessão.', { query: '?mestre=1' }),
      'TEXT_MESSAGE_CONTENT',
    );
    assert.match(guided, /\*\*Revisar capítulo 3\*\* pelos próximos 20 minutos/);
    assert.match(guided, /```a2ui:quiz\n\{.*\}\n```/);

    const first = joined(await events('Quero estudar termodinâmica', { threadId: 't-9' }), 'TEXT_MESSAGE_CONTENT');
    const second = joined(await events('E também cálculo', { threadId: 't-9' }), 'TEXT_MESSAGE_CONTENT');
    assert.doesNotMatch(first, /^Continuando/);
    assert.match(second, /^Continuando nossa conversa/);
  });
});

describe('the stream is cut anywhere and still carries the same events', () => {
  const sample = frameEvents([
    { type: 'RUN_STARTED' },
    { type: 'TEXT_MESSAGE_CONTENT', delta: 'Ação concluída ✅ 🚀' },
    { type: 'RUN_FINISHED' },
  ]);
  const bytes = Buffer.from(sample, 'utf8');

  test('every cut joins back to the same bytes, and some cuts fall inside a character or inside "data:"', () => {
    let insideCharacter = false;
    let insideField = false;
    for (let s = 1; s <= 40; s += 1) {
      const parts = cutBytes(bytes, s);
      assert.deepEqual(Buffer.concat(parts), bytes);
      let at = 0;
      for (const part of parts.slice(0, -1)) {
        at += part.length;
        if ((bytes[at] & 0xc0) === 0x80) insideCharacter = true;
        const lineStart = bytes.lastIndexOf(0x0a, at - 1) + 1;
        if (bytes.subarray(lineStart, lineStart + 5).toString() === 'data:' && at - lineStart < 5 && at > lineStart) insideField = true;
      }
    }
    assert.ok(insideCharacter && insideField);
  });

  test('over HTTP, runs cut differently parse to the same events', async () => {
    service.app.assistant.cutSeed = 7;
    const a = await events('Status', { runId: 'r-same' });
    service.app.assistant.cutSeed = 12345;
    const b = await events('Status', { runId: 'r-same' });
    assert.deepEqual(a, b);
  });
});

describe('seeds', () => {
  const httpCases = [
    { name: 'a text detail', body: { detail: 'Limite de mensagens atingido.' }, status: 429 },
    { name: 'a detail with a message', body: { detail: { message: 'Agente em manutenção.' } }, status: 503 },
    { name: 'a blank detail', body: { detail: '   ' }, status: 500 },
  ];
  for (const c of httpCases) {
    test(`an HTTP failure with ${c.name}`, async () => {
      await seed({ http: { status: c.status, body: c.body } });
      const response = await run('Status');
      assert.equal(response.status, c.status);
      assert.deepEqual(await response.json(), c.body);
    });
  }

  test('RUN_ERROR with and without 401; an empty run', async () => {
    await seed({ run_error: { message: 'Falha no agente.' } });
    let list = await events('Status');
    assert.deepEqual(list.at(-1), { type: 'RUN_ERROR', message: 'Falha no agente.' });
    assert.equal(list[0].type, 'RUN_STARTED');

    await seed({ run_error: { status: 401 } });
    list = await events('Status');
    assert.deepEqual(list.at(-1), { type: 'RUN_ERROR', status: 401 });

    await seed({ empty: true });
    assert.deepEqual(
      (await events('Status')).map((e) => e.type),
      ['RUN_STARTED', 'RUN_FINISHED'],
    );
  });

  test('CRLF and CR line ends; an unterminated last event', async () => {
    for (const [lineEnd, mark] of [['crlf', '\r\n'], ['cr', '\r']]) {
      await seed({ line_end: lineEnd });
      const text = await (await run('Status')).text();
      assert.ok(text.includes(`${mark}${mark}`));
      if (lineEnd === 'cr') assert.ok(!text.includes('\n'));
      assert.equal(parse(text).at(-1).type, 'RUN_FINISHED');
    }

    await seed({ unterminated: true });
    const text = await (await run('Status')).text();
    assert.ok(text.endsWith('[trecho sem fim]"}\n'));
    assert.equal(parse(text).at(-1).type, 'RUN_FINISHED');
  });

  test('titles: quick prompts get theirs, other texts their first words; a seed fails them', async () => {
    const title = (user_text) =>
      fetch(`${base}/api/v1/chat/title`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
        body: JSON.stringify({ user_text, assistant_text: 'ok' }),
      });
    assert.deepEqual(await (await title('Status')).json(), { title: 'Status do dia' });
    assert.deepEqual(await (await title('quero revisar a matéria de cálculo hoje à noite')).json(), { title: 'Quero revisar a matéria de' });
    await seed({ title_fails: true });
    assert.equal((await title('Status')).status, 503);
  });

  test('without a token the run is refused with 401', async () => {
    token = 'nope';
    assert.equal((await run('Status')).status, 401);
  });
});

describe('status, speech and the learning platform', () => {
  const get = (path) => fetch(`${base}/api/v1${path}`, { headers: { Authorization: `Bearer ${token}` } });
  const send = (method, path, body) =>
    fetch(`${base}/api/v1${path}`, {
      method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: body === undefined ? undefined : JSON.stringify(body),
    });

  test('status and speech availability follow their seeds', async () => {
    assert.deepEqual(await (await get('/chat/status')).json(), { online: true });
    assert.deepEqual(await (await get('/chat/tts/status')).json(), { enabled: true });
    await seed({ offline: true, tts_disabled: true });
    assert.deepEqual(await (await get('/chat/status')).json(), { online: false });
    assert.deepEqual(await (await get('/chat/tts/status')).json(), { enabled: false });
  });

  test('speech is a real WAV of the text; 402 and 403 seeds answer their detail', async () => {
    const response = await send('POST', '/chat/tts', { text: 'Você está no **nível 7**.' });
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-type'), 'audio/wav');
    const wav = Buffer.from(await response.arrayBuffer());
    assert.equal(wav.toString('ascii', 0, 4), 'RIFF');
    assert.equal(wav.readUInt32LE(4), wav.length - 8);
    assert.ok(wav.length > 10_000);

    for (const status of [402, 403]) {
      await seed({ tts: { status, detail: `Voz indisponível (${status}).` } });
      const refused = await send('POST', '/chat/tts', { text: 'oi' });
      assert.equal(refused.status, status);
      assert.deepEqual(await refused.json(), { detail: `Voz indisponível (${status}).` });
    }
  });

  test('a well-formed cookie connects, others are refused, and the log never holds the value', async () => {
    assert.deepEqual(await (await get('/brightspace/status')).json(), { configured: true, valid: false, user: null });
    const bad = await send('POST', '/brightspace/session', { cookie: 'd2lSessionVal=' });
    assert.equal(bad.status, 422);
    assert.match((await bad.json()).detail, /d2lSessionVal/);

    const good = await send('POST', '/brightspace/session', { cookie: 'd2lSessionVal=abc123XYZ789; d2lSecureSessionVal=sec456DEF000' });
    assert.deepEqual(await good.json(), { user: 'Demo Quillmark', unique_name: 'demo@quillmark.app' });
    assert.deepEqual(await (await get('/brightspace/status')).json(), { configured: true, valid: true, user: 'Demo Quillmark' });

    const log = JSON.stringify(await (await fetch(`${base}/__control/requests`)).json());
    assert.ok(!log.includes('abc123XYZ789') && !log.includes('sec456DEF000'));
    assert.ok(!JSON.stringify(service.app.assistant.lms.get('u-demo')).includes('abc123'));

    assert.equal((await send('DELETE', '/brightspace/session')).status, 204);
    assert.equal((await (await get('/brightspace/status')).json()).valid, false);
  });
});
