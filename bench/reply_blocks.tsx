// The reply renderer's cost against the reply's length: a reply that mixes every shape, at 2,000
// lines and at twice and four times that, and one line of 100 KB and its multiples. For each size:
// the parse alone (blocks, line shapes, inline marks) and the parse with rendering to markup, each
// with its ratio to the first size; a linear renderer doubles with the length. React's own string
// rendering of large trees is not linear, so the render column is shown beside React rendering
// the same lines as plain paragraphs.
//
//   cd web && npx vite-node ../bench/reply_blocks.tsx
import { renderToString } from 'react-dom/server';
import { MessageRenderer } from '../web/src/assistant/MessageRenderer';
import { classifyReplyLine, inlinePieces, parseReplyBlocks } from '../web/src/assistant/replyBlocks';
import { EVERY_SHAPE_REPLY } from '../web/src/test/replyFixtures';
import { median, RUNS } from '../web/src/test/pageBench';


function medianTime(work: () => void): number {
  work();
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const start = performance.now();
    work();
    times.push(performance.now() - start);
  }
  return median(times);
}

const parseTimeOf = (content: string) =>
  medianTime(() => {
    for (const block of parseReplyBlocks(content)) {
      if (block.type === 'text') for (const line of block.lines) inlinePieces(classifyReplyLine(line).kind === 'inline' ? line : '');
    }
  });

const timeOf = (content: string) =>
  medianTime(() => {
    parseReplyBlocks(content);
    renderToString(<MessageRenderer content={content} />);
  });

const plainTimeOf = (content: string) =>
  medianTime(() => {
    renderToString(<div>{content.split('\n').map((line, i) => <p key={i}>{line}</p>)}</div>);
  });

const shapeLines = EVERY_SHAPE_REPLY.split('\n');
const mixedReply = (lines: number) => {
  const out: string[] = [];
  while (out.length < lines) out.push(...shapeLines);
  return out.slice(0, lines).join('\n');
};
const longLine = (bytes: number) => 'uma **linha** com `código`, https://exemplo.com/a e [colchetes] '.repeat(Math.ceil(bytes / 64)).slice(0, bytes);

const cases: Array<[string, (scale: number) => string]> = [
  ['mixed reply, 2,000 lines', (scale) => mixedReply(2000 * scale)],
  ['one line, 100 KB', (scale) => longLine(100_000 * scale)],
];

for (const [name, make] of cases) {
  let parseBase = 0;
  let base = 0;
  for (const scale of [1, 2, 4]) {
    const content = make(scale);
    const parse = parseTimeOf(content);
    const ms = timeOf(content);
    parseBase ||= parse;
    base ||= ms;
    const plain = plainTimeOf(content);
    console.log(
      `${name} ×${scale}`.padEnd(28),
      `parse ${parse.toFixed(1)} ms ×${(parse / parseBase).toFixed(2)}`.padStart(24),
      `render ${ms.toFixed(1)} ms ×${(ms / base).toFixed(2)}`.padStart(26),
      `plain paragraphs ${plain.toFixed(1)} ms`.padStart(28),
    );
  }
}
