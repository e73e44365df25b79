// Properties of the run protocol's stream reader: however the bytes are cut into chunks and
// whichever line ends the service writes, the same events come out, in order; any bytes at all
// are read without throwing, in work that follows their number.
import fc from 'fast-check';
import { countSteps } from '../test/stepMeter';
import { createAguiDecoder, type AguiEvent } from './aguiStream';

const encoder = new TextEncoder();

// Texts with characters of one to four bytes, so chunk cuts fall inside them.
const anyText = fc.string({ unit: fc.constantFrom('a', ' ', 'ç', 'ã', '€', '😀', '\n', '"', '\\', 'data: ', ':', '\r'), maxLength: 30 });
const agentEvent = fc.record({ type: fc.constantFrom('TEXT_MESSAGE_CONTENT', 'RUN_STARTED', 'TOOL_CALL_ARGS', 'RUN_ERROR'), delta: anyText });
const lineEnd = fc.constantFrom('\n', '\r\n', '\r');

// The stream as the service writes it: each event one data line and a blank line, with its own
// line ends, and now and then a comment line.
function streamText(events: AguiEvent[], ends: string[]): string {
  return events
    .map((event, i) => {
      const end = ends[i % ends.length];
      const comment = i % 3 === 0 ? `: keep-alive${end}` : '';
      return `${comment}data: ${JSON.stringify(event)}${end}${end}`;
    })
    .join('');
}

// The bytes cut at the given points (as fractions of the length): any cut, inside a character too.
function chunked(bytes: Uint8Array, cuts: number[]): Uint8Array[] {
  const points = [...new Set(cuts.map((c) => Math.floor(c * bytes.length)))].sort((a, b) => a - b);
  const chunks: Uint8Array[] = [];
  let at = 0;
  for (const point of [...points, bytes.length]) {
    chunks.push(bytes.subarray(at, point));
    at = point;
  }
  return chunks;
}

function decode(chunks: Uint8Array[]): AguiEvent[] {
  const events: AguiEvent[] = [];
  const decoder = createAguiDecoder((event) => events.push(event));
  for (const chunk of chunks) decoder.push(chunk);
  decoder.end();
  return events;
}

describe('the run stream reader', () => {
  it('reads the same events whatever the chunks and the line ends', () => {
    fc.assert(
      fc.property(
        fc.array(agentEvent, { maxLength: 12 }),
        fc.array(lineEnd, { minLength: 1, maxLength: 3 }),
        fc.array(fc.double({ min: 0, max: 1, noNaN: true }), { maxLength: 20 }),
        (events, ends, cuts) => {
          const bytes = encoder.encode(streamText(events, ends));
          expect(decode(chunked(bytes, cuts))).toEqual(events);
        },
      ),
      { numRuns: 200 },
    );
  });

  it('reads any bytes without throwing, and yields only objects with their members', () => {
    fc.assert(
      fc.property(fc.array(fc.uint8Array({ maxLength: 40 }), { maxLength: 10 }), (chunks) => {
        for (const event of decode(chunks)) expect(typeof event === 'object' && event !== null && !Array.isArray(event)).toBe(true);
      }),
      { numRuns: 200 },
    );
  });

  it('reads a long stream in work linear in its bytes, whatever the chunk size', () => {
    fc.assert(
      fc.property(fc.integer({ min: 20_000, max: 200_000 }), fc.integer({ min: 1, max: 5000 }), lineEnd, (size, chunk, end) => {
        const bytes = encoder.encode(streamText([{ type: 'TEXT_MESSAGE_CONTENT', delta: 'ç'.repeat(size) }], [end]));
        const chunks: Uint8Array[] = [];
        for (let i = 0; i < bytes.length; i += chunk) chunks.push(bytes.subarray(i, i + chunk));
        let events: AguiEvent[] = [];
        const steps = countSteps(() => {
          events = decode(chunks);
        });
        expect(events).toHaveLength(1);
        expect(steps).toBeLessThanOrEqual(20 * bytes.length + 10 * chunks.length + 1000);
      }),
      { numRuns: 15 },
    );
  });
});
