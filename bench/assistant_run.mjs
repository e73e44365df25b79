// The assistant's run folding a long stream into a long conversation: 5,000 events into a
// conversation of 500 messages, with the events arriving one per chunk, ten per chunk and all in
// one. Prints the time per run and the storage writes per run. Never part of `make test`.
//
//   node bench/assistant_run.mjs            (BENCH_RUNS=5 runs per case)
import { build } from '../web/node_modules/esbuild/lib/main.js';
import { fileURLToPath } from 'node:url';

const REPO = fileURLToPath(new URL('../', import.meta.url));
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const EVENTS = 5000;
const HISTORY = 500;

// The client is TypeScript: bundle it for Node once.
const bundled = await build({
  entryPoints: [`${REPO}web/src/assistant/aguiChatClient.ts`],
  bundle: true,
  format: 'esm',
  platform: 'node',
  write: false,
  absWorkingDir: `${REPO}web`,
});
const { AguiChatClient } = await import(`data:text/javascript;base64,${Buffer.from(bundled.outputFiles[0].text).toString('base64')}`);

function storage() {
  const data = new Map();
  const s = {
    writes: 0,
    bytes: 0,
    getItem: (k) => data.get(k) ?? null,
    setItem: (k, v) => {
      data.set(k, v);
      s.writes += 1;
      s.bytes += v.length;
    },
    removeItem: (k) => data.delete(k),
    key: (i) => [...data.keys()][i] ?? null,
    get length() {
      return data.size;
    },
  };
  return s;
}

const encoder = new TextEncoder();
function events() {
  const list = [{ type: 'RUN_STARTED' }];
  for (let i = 0; i < EVENTS - 2; i += 1) {
    if (i % 500 === 0) list.push({ type: 'TOOL_CALL_START', toolCallId: `c${i}`, toolCallName: 'view_board' });
    else if (i % 500 === 1) list.push({ type: 'TOOL_CALL_RESULT', toolCallId: `c${i - 1}`, content: '- (3) Revisar capítulo [To Do]' });
    else list.push({ type: 'TEXT_MESSAGE_CONTENT', delta: 'palavra ' });
  }
  list.push({ type: 'RUN_FINISHED' });
  return list.map((e) => `data: ${JSON.stringify(e)}\n\n`);
}

function body(frames, perChunk) {
  return new ReadableStream({
    start(controller) {
      for (let i = 0; i < frames.length; i += perChunk) controller.enqueue(encoder.encode(frames.slice(i, i + perChunk).join('')));
      controller.close();
    },
  });
}

async function once(perChunk, frames) {
  const history = Array.from({ length: HISTORY }, (_, i) => ({
    id: `h${i}`,
    role: i % 2 ? 'assistant' : 'user',
    content: `Mensagem ${i} com um pouco de texto para pesar como uma conversa de verdade.`,
  }));
  const store = storage();
  store.setItem('arquiteto_sessions_v1', JSON.stringify([{ id: 'c', title: 'Bench', titleEdited: true, titled: true, updatedAt: 1 }]));
  store.setItem('arquiteto_active_v1', 'c');
  store.setItem('arquiteto_chat_v1:c', JSON.stringify(history));
  const client = new AguiChatClient({
    storage: store,
    runRequest: async () => body(frames, perChunk),
    chatTitle: async () => ({}),
    userId: 'u',
    sessionIsCurrent: () => true,
    raiseUnauthorized: () => {},
  });
  const before = store.writes;
  const start = performance.now();
  client.sendText('vai');
  await new Promise((resolve) => {
    const stop = client.subscribe(() => {
      if (client.getState().run.kind === 'idle') {
        stop();
        resolve();
      }
    });
  });
  await new Promise((resolve) => setTimeout(resolve, 0));
  return { ms: performance.now() - start, writes: store.writes - before, length: client.getState().messages.at(-1).content.length };
}

const frames = events();
console.log(`assistant run: ${EVENTS} events into a conversation of ${HISTORY} messages, ${RUNS} runs per case`);
console.log('events per chunk | median ms | storage writes per run | reply characters');
for (const perChunk of [1, 10, EVENTS]) {
  const results = [];
  for (let r = 0; r < RUNS; r += 1) results.push(await once(perChunk, frames));
  const ms = results.map((x) => x.ms).sort((a, b) => a - b)[Math.floor(results.length / 2)];
  console.log(`${String(perChunk).padStart(16)} | ${ms.toFixed(1).padStart(9)} | ${String(results[0].writes).padStart(22)} | ${results[0].length}`);
}
