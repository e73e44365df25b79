// Reads the run's answer: server-sent events whose data lines each hold one JSON event. The
// event-stream grammar (CR, LF and CRLF line ends, events split across chunks) is the parser's;
// a streaming decoder keeps multi-byte characters whole across chunk boundaries.
import { createParser } from 'eventsource-parser';

export interface AguiEvent {
  type: string;
  delta?: unknown;
  content?: unknown;
  toolCallId?: unknown;
  toolCallName?: unknown;
  status?: unknown;
  message?: unknown;
  [member: string]: unknown;
}

function parseEventLine(line: string): AguiEvent | null {
  const text = line.trim();
  if (text === '') return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
    return value as AguiEvent;
  } catch {
    return null;
  }
}

export interface AguiDecoder {
  push(bytes: Uint8Array): void;
  /** The stream ended: flushes the decoder; an event without its closing blank line is dropped. */
  end(): void;
}

export function createAguiDecoder(onEvent: (event: AguiEvent) => void): AguiDecoder {
  const decoder = new TextDecoder('utf-8');
  // The parser joins an event's data lines with "\n"; each of them is one event here.
  const parser = createParser({
    onEvent: (message) => {
      for (const line of message.data.split('\n')) {
        const event = parseEventLine(line);
        if (event) onEvent(event);
      }
    },
  });
  // The parser holds a CR that ends a chunk until it knows whether an LF follows; at the end of
  // the stream nothing follows, so that CR ends its line.
  let lastWasCR = false;
  const feed = (text: string) => {
    if (text === '') return;
    parser.feed(text);
    lastWasCR = text.endsWith('\r');
  };
  return {
    push(bytes) {
      feed(decoder.decode(bytes, { stream: true }));
    },
    end() {
      feed(decoder.decode());
      if (lastWasCR) parser.feed('\n');
      parser.reset();
    },
  };
}

/** Every event of the stream, in order, as it arrives; settles when the stream ends. */
export async function readAguiStream(body: ReadableStream<Uint8Array>, onEvent: (event: AguiEvent) => void): Promise<void> {
  const decoder = createAguiDecoder(onEvent);
  const reader = body.getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (value) decoder.push(value);
    }
  } finally {
    reader.releaseLock();
  }
  decoder.end();
}
