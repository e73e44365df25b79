import { createAguiDecoder, readAguiStream, type AguiEvent } from './aguiStream';

const bytes = (text: string) => new TextEncoder().encode(text);

// Cuts the UTF-8 of `text` at the given byte offsets.
function cutAt(text: string, offsets: number[]): Uint8Array[] {
  const all = bytes(text);
  const points = [0, ...offsets, all.length];
  return points.slice(1).map((end, i) => all.subarray(points[i], end));
}

function decode(chunks: (string | Uint8Array)[]): AguiEvent[] {
  const seen: AguiEvent[] = [];
  const decoder = createAguiDecoder((e) => seen.push(e));
  for (const chunk of chunks) decoder.push(typeof chunk === 'string' ? bytes(chunk) : chunk);
  decoder.end();
  return seen;
}

const text = (delta: string) => `data: {"type":"TEXT_MESSAGE_CONTENT","delta":"${delta}"}\n\n`;
const byteIndex = (whole: string, part: string, extra = 0) => bytes(whole.slice(0, whole.indexOf(part))).length + extra;

const one = text('não');
const check = text('feito ✅');
const rocket = text('🚀 já');

test.each([
  { name: 'an event in three chunks', chunks: ['da', 'ta: {"type":"RUN_STA', 'RTED"}\n\n'], types: ['RUN_STARTED'] },
  { name: 'two events in one chunk', chunks: ['data: {"type":"A"}\n\ndata: {"type":"B"}\n\n'], types: ['A', 'B'] },
  { name: 'CRLF line ends', chunks: ['data: {"type":"A"}\r\n\r', '\ndata: {"type":"B"}\r\n\r\n'], types: ['A', 'B'] },
  { name: 'CR line ends, a CR ending a chunk', chunks: ['data: {"type":"A"}\r', '\rdata: {"type":"B"}\r\r'], types: ['A', 'B'] },
  {
    name: 'names, ids and comments are ignored',
    chunks: [': ping\nevent: TEXT\nid: 7\ndata: {"type":"A"}\n\n: only a comment\n\n'],
    types: ['A'],
  },
  { name: 'bad JSON is skipped', chunks: ['data: {"type":\n\ndata: [1,2]\n\ndata: {"type":"B"}\n\n'], types: ['B'] },
  { name: 'two data lines are two events', chunks: ['data: {"type":"A"}\ndata:{"type":"B"}  \n\n'], types: ['A', 'B'] },
  { name: 'an unterminated last event is dropped', chunks: ['data: {"type":"A"}\n\ndata: {"type":"B"}\n'], types: ['A'] },
])('$name', ({ chunks, types }) => {
  expect(decode(chunks).map((e) => e.type)).toEqual(types);
});

test.each([
  { name: 'inside "ã"', whole: one, at: byteIndex(one, 'ã', 1), delta: 'não' },
  { name: 'inside "✅"', whole: check, at: byteIndex(check, '✅', 2), delta: 'feito ✅' },
  { name: 'inside a 4-byte emoji', whole: rocket, at: byteIndex(rocket, '🚀', 3), delta: '🚀 já' },
])('a split $name keeps the character whole', ({ whole, at, delta }) => {
  expect(decode(cutAt(whole, [at])).map((e) => e.delta)).toEqual([delta]);
  // Every byte its own chunk, too.
  const all = bytes(whole);
  expect(decode(Array.from(all, (_, i) => all.subarray(i, i + 1))).map((e) => e.delta)).toEqual([delta]);
});

test('the reader applies events as they arrive and settles at the end of the stream', async () => {
  const parts = cutAt(text('a') + text('b') + 'data: {"type":"LOST"}', [5, 40]);
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const part of parts) controller.enqueue(part);
      controller.close();
    },
  });
  const seen: unknown[] = [];
  await readAguiStream(body, (e) => seen.push(e.delta ?? e.type));
  expect(seen).toEqual(['a', 'b']);
});
