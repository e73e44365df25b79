// The scale cases of the driven run: the stand-in service seeded through its control API with N/4
// and N records made from the demo account's own (so every field the page reads is there), each
// page then timed in the real webview by performance marks of its own clock: from the mark before
// the page is opened (or the control is pressed) to the second animation frame after the last
// seeded record's text is in the document, which is the frame that shows it.

import { LIST_CASES } from './lists.mjs';

const USER = 'u-demo';
const iso = (at) => new Date(at).toISOString();

/** `count` copies of the demo records, each with its own id and a numbered name in `field`. */
function copies(demo, count, field, name, extra = () => ({})) {
  return Array.from({ length: count }, (_, i) => ({ ...demo[i % demo.length], id: `scale-${i}`, [field]: `${name} ${i + 1}`, ...extra(i) }));
}

const now = Date.now();

/** The board with n cards: half in To Do, a fifth in Doing, the rest in Done, as a board that has been used. */
function boardCase(name, n, drag) {
  return {
    name,
    n,
    page: 'board',
    seed: (state, size) => {
      const board = state.boards[USER];
      const demo = board.columns.flatMap((c) => c.cards);
      const share = [Math.round(size / 2), Math.round(size / 5)];
      let at = 0;
      const columns = board.columns.map((column, k) => {
        const count = k < share.length ? share[k] : size - share[0] - share[1];
        const cards = copies(demo, count, 'title', 'Cartão de escala', (i) => ({ id: `scale-${at + i}`, title: `Cartão de escala ${at + i + 1}`, list: column.name }));
        at += count;
        return { ...column, cards };
      });
      return { boards: { [USER]: { ...board, columns } } };
    },
    last: () => 'Cartão de escala 1',
    drag,
    budget: 1.5,
  };
}

/** The cases: what to seed for n records, the page, the text that shows the list drawn. */
export const SCALE_CASES = [
  {
    name: 'notes',
    n: 1000,
    page: 'notes',
    seed: (state, n) => ({ notes: { [USER]: copies(state.notes[USER], n, 'title', 'Nota de escala', (i) => ({ pinned: false, created_at: iso(now - i * 60_000), updated_at: iso(now - i * 60_000) })) } }),
    // The lists draw the part in view: the newest record stands for the whole list.
    last: () => 'Nota de escala 1',
    budget: 1.5,
  },
  {
    name: 'inventory',
    n: 2000,
    page: 'game',
    open: 'Inventário',
    seed: (state, n) => ({ inventory: { [USER]: copies(state.inventory[USER], n, 'name', 'Item de escala', () => ({ equipped: false })) } }),
    last: () => 'Item de escala 1',
    filters: true,
    budget: 1.5,
  },
  {
    name: 'memories',
    n: 1000,
    page: 'memories',
    open: 'Registros e auditoria',
    seed: (state, n) => ({ memories: { [USER]: copies(state.memories[USER], n, 'memory', 'Memória de escala', (i) => ({ created_at: iso(now - i * 60_000), updated_at: iso(now - i * 60_000) })) } }),
    // The list draws only the rows in view: the newest record stands for the whole list.
    last: () => 'Memória de escala 1',
    budget: 1.5,
  },
  // The drag's frames are held on the 500-card board.
  boardCase('board', 500, true),
  boardCase('board-4000', 4000, false),
  ...LIST_CASES,
  {
    // The page reads a conversation's messages from web storage (the service keeps the history but
    // the page never reads it back), so the messages are written there while the page is closed.
    // The page stores at most the last 80 when it saves; it reads and draws all it finds.
    name: 'chat',
    n: 500,
    page: 'architect',
    prepare: (n) => seedChat(n),
    last: (n) => `Mensagem de escala ${n}`,
  },
  {
    // The knowledge graph of the lesson overlay: the track of the first lesson holds every concept,
    // each under the one a third of its number (a tree three wide), timed from the press of
    // "árvore" to the frame that shows the last concept.
    name: 'graph',
    n: 300,
    seed: (state, n) => {
      const study = state.study[USER];
      const demo = study.concepts;
      const name = (i) => `Conceito de escala ${i + 1}`;
      const concepts = Array.from({ length: n }, (_, i) => ({
        ...demo[i % demo.length],
        name: name(i),
        parents: i === 0 ? [] : [name(Math.floor((i - 1) / 3))],
        track_id: study.tracks[0].id,
      }));
      return { study: { [USER]: { ...study, concepts } } };
    },
    time: (last) => timeGraph(last),
    last: (n) => `Conceito de escala ${n}`,
  },
];

const CHAT_ACTIVE_KEY = 'arquiteto_active_v1';
const CHAT_MESSAGES_KEY = 'arquiteto_chat_v1:';

/** Leaves the assistant's page and writes n messages into its pinned conversation, made active. */
const seedChat = (n) => `
  location.hash = '/wishes';
  await until('a light page', () => !document.querySelector("[aria-label='Carregando página']"));
  await pause(300);
  const id = 'geral:${USER}';
  const reply = 'Segue o resumo: três cartões em andamento, dois atrasados e um concluído hoje. ' +
    'Quer que eu mova os atrasados para a próxima semana?';
  const messages = Array.from({ length: ${n} }, (_, i) => ({
    id: 'scale-' + i,
    role: i % 2 ? 'assistant' : 'user',
    content: 'Mensagem de escala ' + (i + 1) + (i % 2 ? ': ' + reply : ''),
  }));
  localStorage.setItem(${JSON.stringify(CHAT_MESSAGES_KEY)} + id, JSON.stringify(messages));
  localStorage.setItem(${JSON.stringify(CHAT_ACTIVE_KEY)}, id);`;

/** Opens the first lesson of the study page and times its knowledge graph until `last` shows. */
const timeGraph = (last) => `
  location.hash = '/wishes';
  await until('a light page', () => !document.querySelector("[aria-label='Carregando página']"));
  await pause(300);
  const shown = (text) => document.body.textContent.includes(text);
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  location.hash = '/study';
  (await until('the lesson button', () => byText('button', /Começar lição/))).click();
  const overlay = await until('the lesson', () => dialog());
  const tree = await until('the tree button', () => byText('button', /árvore$/, overlay));
  performance.mark('scale-graph');
  tree.click();
  await until('the last concept', () => shown(${JSON.stringify(last)}), 30000);
  await frames();
  const open = performance.measure('scale-graph-done', 'scale-graph').duration;
  await close();
  return { open };`;

// Page scripts (async function bodies, with the driven run's helpers in scope).

/**
 * The longest main-thread block while a page draws (WebKit has no long-task entries): a task
 * posted again as soon as it runs; the longest gap between two of them is the longest stretch
 * the page could not answer.
 */
export const BLOCK_PROBE = `
  const blockProbe = () => {
    const channel = new MessageChannel();
    let last = performance.now();
    let longest = 0;
    let on = true;
    channel.port1.onmessage = () => {
      const at = performance.now();
      longest = Math.max(longest, at - last);
      last = at;
      if (on) setTimeout(() => channel.port2.postMessage(0), 0);
    };
    channel.port2.postMessage(0);
    return { stop: () => { on = false; channel.port1.close(); return longest; } };
  };`;

/**
 * Opens `page` and times it until the text `last` shows, opening a tab (or tabs, in turn) on the
 * way; with the longest main-thread block meanwhile (see `BLOCK_PROBE`).
 */
export const timeOpen = (page, last, tab) => `
  location.hash = '/${page === 'wishes' ? 'integrations' : 'wishes'}';
  await until('a light page', () => !document.querySelector("[aria-label='Carregando página']"));
  await pause(300);
  const shown = (text) => document.body.textContent.includes(text);
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  ${BLOCK_PROBE}
  const probe = blockProbe();
  performance.mark('scale-open');
  location.hash = '/${page}';
  for (const name of ${JSON.stringify([tab ?? []].flat())}) (await until('the tab ' + name, () => byText('[role="tab"], button', new RegExp('^' + name)))).click();
  await until('the last record', () => shown(${JSON.stringify(last)}), 30000);
  await frames();
  const open = performance.measure('scale-open-done', 'scale-open').duration;
  await pause(300);
  return { open, block: probe.stop() };`;

/** Sets the first rarity filter and clears it, each timed to the frame that shows it. */
export const timeFilters = (last) => `
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const shown = (text) => document.body.textContent.includes(text);
  const group = await until('the rarity filters', () => document.querySelector('[role="group"][aria-label="Raridade"]'));
  const chip = group.querySelector('button[aria-pressed="false"]');
  performance.mark('scale-filter');
  chip.click();
  await until('the filter', () => chip.getAttribute('aria-pressed') === 'true');
  await frames();
  const set = performance.measure('scale-filter-done', 'scale-filter').duration;
  performance.mark('scale-clear');
  chip.click();
  await until('every record again', () => chip.getAttribute('aria-pressed') === 'false' && shown(${JSON.stringify(last)}), 30000);
  await frames();
  const cleared = performance.measure('scale-clear-done', 'scale-clear').duration;
  return { set, cleared };`;

/**
 * Drags the first card of To Do across Doing to Done with pointer events, one move per frame. The
 * work of each frame while the pointer moves (the move's handlers, the render they schedule and
 * the layout, up to the next frame; its 95th percentile), then the drop until the card shows in Done.
 */
export const timeDrag = () => `
  const column = (name) => document.querySelector('[data-board-column="' + name + '"]');
  const tile = await until('a card in To Do', () => column('To Do')?.querySelector('[role="article"], article'));
  const title = tile.getAttribute('aria-label') || tile.textContent.trim().split('\\n')[0];
  const centre = (el) => { const r = el.getBoundingClientRect(); return [r.left + r.width / 2, r.top + Math.min(r.height / 2, 40)]; };
  const [x0, y0] = centre(tile);
  const [x1, y1] = centre(column('Done'));
  const pointer = (type, x, y, target) => (target || document.elementFromPoint(x, y) || document.body).dispatchEvent(
    new PointerEvent(type, { clientX: x, clientY: y, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0, buttons: type === 'pointerup' ? 0 : 1, bubbles: true, cancelable: true }));
  // Where a frame's work goes: the hit test that finds the event's target, the handlers, the
  // render React schedules (and whatever the engine runs between the tasks), the layout.
  const parts = { hit: [], handlers: [], render: [], layout: [] };
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  // A task after the ones already queued: React's scheduled render runs before it.
  const task = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = () => r(); c.port2.postMessage(0); });
  const STEPS = 60;
  // The same frames with no pointer moving: what the page costs each frame without the drag.
  const idle = [];
  for (let i = 0; i < 20; i += 1) {
    await frame();
    const start = performance.now();
    await task();
    await task();
    void document.body.offsetHeight;
    idle.push(performance.now() - start);
  }
  pointer('pointerdown', x0, y0, tile);
  const work = [];
  for (let i = 1; i <= STEPS; i += 1) {
    await frame();
    const start = performance.now();
    const [x, y] = [x0 + ((x1 - x0) * i) / STEPS, y0 + ((y1 - y0) * i) / STEPS];
    const target = document.elementFromPoint(x, y);
    const hit = performance.now();
    pointer('pointermove', x, y, target);
    const handled = performance.now();
    await task();
    await task();
    const rendered = performance.now();
    void document.body.offsetHeight;
    const end = performance.now();
    work.push(end - start);
    parts.hit.push(hit - start);
    parts.handlers.push(handled - hit);
    parts.render.push(rendered - handled);
    parts.layout.push(end - rendered);
  }
  const p95Of = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil(values.length * 0.95) - 1)];
  const p95 = p95Of(work);
  performance.mark('scale-drop');
  pointer('pointerup', x1, y1);
  await until('the card in Done', () => [...column('Done').querySelectorAll('[role="article"], article')].some((el) => (el.getAttribute('aria-label') || el.textContent).includes(title)), 30000);
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const drop = performance.measure('scale-drop-done', 'scale-drop').duration;
  return { frameP95: p95, drop, hitP95: p95Of(parts.hit), handlersP95: p95Of(parts.handlers), renderP95: p95Of(parts.render), layoutP95: p95Of(parts.layout), idleP95: p95Of(idle), frameP50: [...work].sort((a, b) => a - b)[work.length >> 1], slowest: [...work].sort((a, b) => b - a).slice(0, 6).map(Math.round).join('/') };`;
