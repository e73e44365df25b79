// What the benchmarks under bench/ that vite-node runs share: the run count, the median they print, and the
// jsdom document they render into.
import { JSDOM } from 'jsdom';

export const RUNS = Number(process.env.BENCH_RUNS ?? 7);

export const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Installs a jsdom document as the globals React and the pages read; call it before importing
 * React's DOM renderer. With `act`, React's act() environment is on and its warning about work the
 * page schedules after a measured event (an animation frame) is dropped: not news here.
 */
export function installDom({ act = false }: { act?: boolean } = {}): void {
  const dom = new JSDOM('<!doctype html><div id="root"></div>', { pretendToBeVisual: true });
  Object.assign(globalThis, {
    window: dom.window,
    document: dom.window.document,
    navigator: dom.window.navigator,
    HTMLElement: dom.window.HTMLElement,
    Node: dom.window.Node,
    requestAnimationFrame: dom.window.requestAnimationFrame.bind(dom.window),
    cancelAnimationFrame: dom.window.cancelAnimationFrame.bind(dom.window),
  });
  if (!act) return;
  Object.assign(globalThis, { IS_REACT_ACT_ENVIRONMENT: true });
  const report = console.error.bind(console);
  console.error = (...args: unknown[]) => {
    if (!String(args[0]).includes('not wrapped in act')) report(...args);
  };
}
