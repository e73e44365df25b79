// The reply line format, parsed: the blocks of a text (plain lines, task card lists, fenced a2ui
// blocks), the task lines, the shape of each plain line and the inline marks. The input is whatever
// the agent wrote, users' and outside sources' text included, so nothing here throws and every
// pattern runs in time linear in the line's length (no nested or overlapping open-ended repeats).

export interface TaskLine {
  difficulty: number;
  title: string;
  list: string;
  /** "dd/mm hh:mm", or null when the line has no recognisable date. */
  due: string | null;
  ago: string | null;
  /** true for "venceu", false for "vence", null without a due part. */
  overdue: boolean | null;
}

export type ReplyBlock =
  | { type: 'text'; lines: string[] }
  | { type: 'card_list'; title: string | null; items: TaskLine[] }
  | { type: 'a2ui'; kind: string; json: string };

// ---------------------------------------------------------------------------------------------
// Task lines

const ID_MARK = /\(ID:\s*[0-9a-f]+\)\s*$/i;
const TASK_HEAD = /^[-•]\s*\((\d+)\)/;
const DUE_PART = /^—\s*(venceu|vence)(.*)$/s;
const ISO_DATE = /(\d{4})-(\d{2})-(\d{2})T(\d{1,2}):(\d{2})/;
const BR_DATE = /(\d{2})\/(\d{2})\s+(\d{1,2}):(\d{2})/;
const HOURS_MARK = /\(\s*(?:em\s*)?(\d+(?:[.,]\d+)?)\s*h\s*(?:atrás\s*)?\)/;

const pad2 = (text: string) => text.padStart(2, '0');

/** "há 2 dias", "em 1 dia", "em 5h": hours from now (ahead) or ago (past). */
export function relativeHours(hours: number, past: boolean): string {
  const days = Math.floor(hours / 24);
  const amount = days >= 2 ? `${days} dias` : days === 1 ? '1 dia' : `${Math.round(hours)}h`;
  return `${past ? 'há' : 'em'} ${amount}`;
}

// What may follow the list name: nothing, or an em dash with "venceu"/"vence" and a when-text.
function dueAfter(rest: string): { overdue: boolean | null; when: string } | null {
  const tail = rest.trim();
  if (tail === '') return { overdue: null, when: '' };
  const m = DUE_PART.exec(tail);
  if (!m) return null;
  return { overdue: m[1] === 'venceu', when: m[2].trim() };
}

const DUE_START = /—\s*(?:venceu|vence)/y;

// Whether the text from `at` is blank or starts (after blanks) with the due part's opening, that
// is whether dueAfter of that rest answers a due part. Only the blanks after this "]" and after
// its dash are scanned, which no other "]" scans again.
function mayStartDue(text: string, at: number): boolean {
  let i = at;
  while (i < text.length && /\s/.test(text[i])) i += 1;
  if (i === text.length) return true;
  DUE_START.lastIndex = i;
  return DUE_START.test(text);
}

/** A task line ("- (3) Título [Lista] — vence 12/03 18:00 (em 5h)"), or null for any other line. */
export function parseTaskLine(line: string): TaskLine | null {
  let text = line.trim();
  if (text[0] !== '-' && text[0] !== '•') return null;
  const id = ID_MARK.exec(text);
  if (id) text = text.slice(0, id.index).trimEnd();
  const head = TASK_HEAD.exec(text);
  if (!head) return null;
  const body = text.slice(head[0].length);
  // The shortest title: the first "[" whose list name (up to the next "]") is followed by a valid
  // due part. Every "[" before a given "]" shares that "]" and what follows it, so each "]" is
  // tried once; only a rest that is blank or starts with the dash is read whole, and the first
  // such rest settles the line, so the whole line is read a bounded number of times.
  let from = 0;
  while (from < body.length) {
    const open = body.indexOf('[', from);
    if (open < 0) return null;
    const close = body.indexOf(']', open + 1);
    if (close < 0) return null;
    const due = mayStartDue(body, close + 1) ? dueAfter(body.slice(close + 1)) : null;
    if (due) {
      const task: TaskLine = {
        difficulty: Number(head[1]),
        title: body.slice(0, open).trim(),
        list: body.slice(open + 1, close).trim(),
        due: null,
        ago: null,
        overdue: due.overdue,
      };
      if (due.overdue !== null) {
        const iso = ISO_DATE.exec(due.when);
        const br = iso ? null : BR_DATE.exec(due.when);
        if (iso) task.due = `${iso[3]}/${iso[2]} ${pad2(iso[4])}:${iso[5]}`;
        else if (br) task.due = `${br[1]}/${br[2]} ${pad2(br[3])}:${br[4]}`;
        const hours = HOURS_MARK.exec(due.when);
        if (hours) task.ago = relativeHours(Number(hours[1].replace(',', '.')), due.overdue);
      }
      return task;
    }
    from = close + 1;
  }
  return null;
}

// ---------------------------------------------------------------------------------------------
// Blocks

const FENCE_OPEN = /^```a2ui:(\w+)\s*$/;
const FENCE_CLOSE = '```';
const TITLE_LINE = /^(?:(?:🔴|🟡|🟢|⏰|📋|⚠\uFE0F?|❗)\s*)?\*\*(.+?)\*\*\s*\((\d+)\)\s*:?$/u;

const titleText = (title: string, count: string) => `**${title}** (${count})`;

/** How much of a long reply is drawn at first, in characters; each "Mostrar mais" doubles it. */
export const REPLY_PART_CHARS = 6000;

// The end of the line that holds position `at`: after its line break (a real one or the "\n"
// escape the reply format also reads as one), or the text's end.
function lineEndAfter(text: string, at: number): number {
  const real = text.indexOf('\n', at);
  const escaped = text.indexOf('\\n', at);
  const ends = [real < 0 ? -1 : real + 1, escaped < 0 ? -1 : escaped + 2].filter((end) => end > 0);
  return ends.length > 0 ? Math.min(...ends) : text.length;
}

// `limit`, moved back off the second half of a surrogate pair.
function codePointCut(text: string, limit: number): number {
  const code = text.charCodeAt(limit);
  return code >= 0xdc00 && code <= 0xdfff ? limit - 1 : limit;
}

/**
 * The part of a reply drawn while `limit` characters are asked for: whole lines up to the limit
 * (a first line longer than that cut at the limit), and an a2ui block that the cut would split
 * taken to its closing fence, so a deck or quiz is never drawn broken.
 */
export function replyPart(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const lastBreak = Math.max(text.lastIndexOf('\n', limit - 1), text.lastIndexOf('\\n', limit - 2) + 1);
  let end = lastBreak > 0 ? lastBreak + 1 : codePointCut(text, limit);
  const open = text.lastIndexOf('```a2ui:', end - 1);
  if (open >= 0 && !text.slice(open + 8, end).includes('```')) {
    const close = text.indexOf('```', end);
    if (close >= 0) end = lineEndAfter(text, close);
  }
  return text.slice(0, end);
}

/** The blocks of a reply, in order. */
export function parseReplyBlocks(text: string): ReplyBlock[] {
  const lines = text.replace(/\\n/g, '\n').split(/\r?\n/);
  const blocks: ReplyBlock[] = [];
  let gathered: string[] = [];
  let pending: { title: string; count: string } | null = null;
  let fence: { kind: string; lines: string[] } | null = null;

  const emitText = () => {
    if (gathered.length > 0) blocks.push({ type: 'text', lines: gathered });
    gathered = [];
  };

  for (const line of lines) {
    if (fence) {
      if (line.trim() === FENCE_CLOSE) {
        blocks.push({ type: 'a2ui', kind: fence.kind, json: fence.lines.join('\n') });
        fence = null;
      } else {
        fence.lines.push(line);
      }
      continue;
    }
    const trimmed = line.trim();
    const open = FENCE_OPEN.exec(trimmed);
    if (open) {
      emitText();
      fence = { kind: open[1], lines: [] };
      continue;
    }
    const task = parseTaskLine(line);
    if (task) {
      emitText();
      const last = blocks[blocks.length - 1];
      if (last?.type === 'card_list' && !pending) {
        last.items.push(task);
      } else {
        blocks.push({ type: 'card_list', title: pending?.title ?? null, items: [task] });
        pending = null;
      }
      continue;
    }
    const title = TITLE_LINE.exec(trimmed);
    if (title) {
      emitText();
      pending = { title: title[1], count: title[2] };
      continue;
    }
    if (pending) {
      gathered.push(titleText(pending.title, pending.count));
      pending = null;
    }
    gathered.push(line);
  }
  if (pending) gathered.push(titleText(pending.title, pending.count));
  if (fence) gathered.push(...fence.lines);
  emitText();
  return blocks;
}

// ---------------------------------------------------------------------------------------------
// Plain lines

export interface Chip {
  mark: string;
  letters: string;
  value: string;
}

export type ReplyLine =
  | { kind: 'empty' }
  | { kind: 'hidden' }
  | { kind: 'rule' }
  | { kind: 'heading'; level: number; text: string }
  | { kind: 'banner'; mark: string; text: string }
  | { kind: 'bar'; label: string; current: number; max: number; percent: number }
  | { kind: 'chips'; chips: Chip[] }
  | { kind: 'event'; time: string; type: string; detail: string }
  | { kind: 'points'; points: number; rest: string }
  | { kind: 'bullet'; text: string }
  | { kind: 'inline'; text: string };

const HIDDEN_ID = /^ID:\s*[0-9a-f]{6,}$/i;
const RULE = /^[═─—=_-]{6,}$/;
const HEADING = /^(#{1,4})\s+(.+)$/;
// The mark is anything but blanks and asterisks, so a bold-only line ("**Resumo**") stays bold text.
const BANNER = /^([^\s*]{1,3})\s*\*([^*]+)\*\s*\1$/u;
const BAR_TAIL = /^`[█░]+`\s*(\d{1,3}(?:[.,]\d{3})+|\d+)\s*\/\s*(\d{1,3}(?:[.,]\d{3})+|\d+)\s*\(\s*(\d+(?:[.,]\d+)?)\s*%\s*\)$/;
const CHIP = /(\S{1,3}?)\s*([A-Z]{2,4}):\s*`(\d+)`/gu;
const EVENT_ROW = /^\[([^\]]{4,20})\]\s*([A-Z_]+\.[A-Z_]+)(?:\s*—\s*(.*))?$/s;
const POINTS_ROW = /^([+\-−]\d+)\s*EXP\s*—\s*(.*)$/s;
const BULLET = /^[-•]\s/;

// A whole number written plainly or grouped by "." or ",".
const wholeNumber = (text: string) => Number(text.replace(/[.,]/g, ''));

function parseBar(text: string): ReplyLine | null {
  const tick = text.indexOf('`');
  if (tick < 0) return null;
  const head = text.slice(0, tick).trimEnd();
  if (!head.endsWith(':')) return null;
  const label = head.slice(0, -1).trim();
  if (label === '') return null;
  const m = BAR_TAIL.exec(text.slice(tick));
  if (!m) return null;
  return { kind: 'bar', label, current: wholeNumber(m[1]), max: wholeNumber(m[2]), percent: Number(m[3].replace(',', '.')) };
}

function parseChips(text: string): Chip[] | null {
  const chips: Chip[] = [];
  for (const m of text.matchAll(CHIP)) chips.push({ mark: m[1], letters: m[2], value: m[3] });
  return chips.length >= 2 ? chips : null;
}

/** The shape of one line of a text block, tested in a fixed order on the trimmed line. */
export function classifyReplyLine(line: string): ReplyLine {
  const text = line.trim();
  if (text === '') return { kind: 'empty' };
  if (HIDDEN_ID.test(text)) return { kind: 'hidden' };
  if (RULE.test(text)) return { kind: 'rule' };
  const heading = HEADING.exec(text);
  if (heading) return { kind: 'heading', level: heading[1].length, text: heading[2].trim().replace(/:$/, '') };
  const banner = BANNER.exec(text);
  if (banner) return { kind: 'banner', mark: banner[1], text: banner[2].trim() };
  const bar = parseBar(text);
  if (bar) return bar;
  const chips = parseChips(text);
  if (chips) return { kind: 'chips', chips };
  const event = EVENT_ROW.exec(text);
  if (event) return { kind: 'event', time: event[1], type: event[2], detail: (event[3] ?? '').trim() };
  const points = POINTS_ROW.exec(text);
  if (points) return { kind: 'points', points: Number(points[1].replace('−', '-')), rest: points[2].trim() };
  if (BULLET.test(text)) return { kind: 'bullet', text };
  return { kind: 'inline', text };
}

// ---------------------------------------------------------------------------------------------
// Inline marks

export type InlinePiece =
  | { kind: 'text'; text: string }
  | { kind: 'bold'; text: string }
  | { kind: 'code'; text: string }
  | { kind: 'link'; href: string; text: string };

// The leftmost of: **bold**, *bold*, `code`, an http(s) address.
const INLINE = /\*\*([^*]+)\*\*|\*([^*\n]+)\*|`([^`]+)`|(https?:\/\/[^\s<>)"'\]]+)/g;

/** The pieces of one line's inline marks, left to right. */
export function inlinePieces(text: string): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  let at = 0;
  for (const m of text.matchAll(INLINE)) {
    const start = m.index ?? 0;
    if (start > at) pieces.push({ kind: 'text', text: text.slice(at, start) });
    if (m[1] !== undefined) pieces.push({ kind: 'bold', text: m[1] });
    else if (m[2] !== undefined) pieces.push({ kind: 'bold', text: m[2] });
    else if (m[3] !== undefined) pieces.push({ kind: 'code', text: m[3] });
    else pieces.push({ kind: 'link', href: m[4], text: shortenUrl(m[4]) });
    at = start + m[0].length;
  }
  if (at < text.length) pieces.push({ kind: 'text', text: text.slice(at) });
  return pieces;
}

const URL_SHOWN = 42;
const URL_CUT = 40;

function cut(text: string): string {
  const chars = Array.from(text);
  return chars.length > URL_SHOWN ? `${chars.slice(0, URL_CUT).join('')}…` : text;
}

/**
 * An address as a link shows it: host and path, no query or fragment, cut after 40 characters.
 * The path stays as the address gives it (percent escapes kept), so invisible and bidirectional
 * controls of an untrusted reply never reach the link text.
 */
export function shortenUrl(address: string): string {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return cut(address);
  }
  return cut(url.hostname + (url.pathname === '/' ? '' : url.pathname));
}

// ---------------------------------------------------------------------------------------------
// Colours

export interface BadgeColours {
  background: string;
  color: string;
}

const tint = (colour: string, difficulty: number) => `color-mix(in srgb, ${colour} ${difficulty >= 8 ? 24 : 17}%, transparent)`;
const tinted = (token: string, difficulty: number): BadgeColours => ({ background: tint(`var(${token})`, difficulty), color: `var(${token})` });

/** The difficulty badge's background and text, for the difficulties of the board's scale. */
export const DIFFICULTY_COLOURS: Readonly<Record<number, BadgeColours>> = {
  1: tinted('--ok', 1),
  2: tinted('--info', 2),
  3: { background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' },
  5: tinted('--warn', 5),
  8: tinted('--warn', 8),
  13: tinted('--bad', 13),
  21: tinted('--mp', 21),
};

export function difficultyColours(difficulty: number): BadgeColours {
  return DIFFICULTY_COLOURS[difficulty] ?? { background: tint('var(--color-neutral-500)', difficulty), color: 'var(--color-text)' };
}

/** Event rows' pill colour, by the part of the type before the first ".". */
export const EVENT_TYPE_COLOURS: Readonly<Record<string, string>> = {
  CARD: 'var(--info)',
  QUEST: 'var(--gold)',
  MISSION: 'var(--mp)',
  SHADOW: 'var(--mp)',
  EXP: 'var(--ok)',
  LEVEL: 'var(--ok)',
  POMODORO: 'var(--color-accent)',
  PENALTY: 'var(--bad)',
  STAMINA: 'var(--warn)',
};

export function eventTypeColour(type: string): string {
  const family = type.split('.', 1)[0];
  return Object.hasOwn(EVENT_TYPE_COLOURS, family) ? EVENT_TYPE_COLOURS[family] : 'var(--color-text)';
}

export const ACCENT_GRADIENT = 'linear-gradient(90deg, var(--color-accent-700), var(--color-accent-400))';

const BAR_FILLS: ReadonlyArray<readonly [RegExp, string]> = [
  [/exp/i, ACCENT_GRADIENT],
  [/mp/i, 'var(--mp)'],
  [/stamina|st(?![\p{L}\p{N}_])/iu, 'var(--gold)'],
  [/hp|vida/i, 'var(--bad)'],
];

/** A progress bar's fill, chosen by its label. */
export function barFill(label: string): string {
  return BAR_FILLS.find(([pattern]) => pattern.test(label))?.[1] ?? ACCENT_GRADIENT;
}

export const clampPercent = (percent: number) => (Number.isFinite(percent) ? Math.min(100, Math.max(0, percent)) : 0);

const PT_BR = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 1 });

/** A number in the pt-BR grouping ("1.250"). */
export const formatCount = (value: number) => PT_BR.format(value);
