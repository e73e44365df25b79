// The part of jsdom's API the build tests (parsing built documents under the node environment) and
// the benchmarks (a visual document to render into) use.
declare module 'jsdom' {
  export class JSDOM {
    constructor(html?: string, options?: { contentType?: string; url?: string; pretendToBeVisual?: boolean });
    readonly window: Window & typeof globalThis;
  }
}
