import { describe, expect, it } from 'vitest';
import { createAnnotationSaveQueue } from './annotationSaveQueue';

interface Sent {
  paper: string;
  list: readonly number[];
  answer: (ok: boolean) => void;
}

function recordingSend() {
  const sent: Sent[] = [];
  const send = (paper: string, list: readonly number[]) =>
    new Promise<unknown>((resolve, reject) => sent.push({ paper, list, answer: (ok) => (ok ? resolve(null) : reject(new Error('HTTP 500'))) }));
  return { sent, send };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('createAnnotationSaveQueue', () => {
  it('keeps one save in flight per paper and sends only the latest waiting list', async () => {
    const { sent, send } = recordingSend();
    const queue = createAnnotationSaveQueue(send);
    queue.save('p1', [1]);
    queue.save('p1', [1, 2]);
    queue.save('p1', [1, 2, 3]);
    queue.save('p2', [9]);
    await tick();
    expect(sent.map((s) => [s.paper, s.list])).toEqual([
      ['p1', [1]],
      ['p2', [9]],
    ]);
    sent[0].answer(true);
    await tick();
    expect(sent.map((s) => s.list)).toEqual([[1], [9], [1, 2, 3]]);
    sent[1].answer(true);
    sent[2].answer(true);
    await queue.idle();
    expect(sent).toHaveLength(3);
  });

  it('goes on after a failed save, and the last list sent is the last one given', async () => {
    const { sent, send } = recordingSend();
    const queue = createAnnotationSaveQueue(send);
    queue.save('p1', [1]);
    await tick();
    queue.save('p1', [1, 2]);
    sent[0].answer(false);
    await tick();
    expect(sent.at(-1)?.list).toEqual([1, 2]);
    sent[1].answer(false);
    await queue.idle();
    queue.save('p1', []);
    await tick();
    expect(sent.map((s) => s.list)).toEqual([[1], [1, 2], []]);
  });
});
