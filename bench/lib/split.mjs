// The split of a Chromium trace's renderer main thread into script, style, layout and paint, as
// the engine's own timeline groups them: each event's self time (its span less its children's).

const GROUPS = {
  script: ['FunctionCall', 'EvaluateScript', 'v8.compile', 'v8.compileModule', 'v8.evaluateModule', 'TimerFire', 'FireAnimationFrame', 'RunMicrotasks', 'EventDispatch', 'v8.callFunction', 'V8.GCScavenger', 'MajorGC', 'MinorGC', 'V8.GC_MARK_COMPACTOR', 'V8.GCFinalizeMC', 'ParseHTML'],
  style: ['UpdateLayoutTree', 'RecalculateStyles', 'ScheduleStyleRecalculation'],
  layout: ['Layout', 'UpdateLayer', 'IntersectionObserverController::computeIntersections'],
  paint: ['Paint', 'PaintImage', 'PrePaint', 'Layerize', 'UpdateLayerTree', 'CompositeLayers', 'Commit', 'RasterTask', 'Decode Image'],
};
const GROUP_OF = new Map(Object.entries(GROUPS).flatMap(([group, names]) => names.map((name) => [name, group])));

/** Milliseconds per group on the busiest thread named CrRendererMain, and its longest task. */
export function splitOf(events) {
  const main = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const spans = events.filter((e) => e.ph === 'X' && main.has(`${e.pid}:${e.tid}`) && typeof e.dur === 'number');
  // The renderer that did the most work is the page's.
  const per = new Map();
  for (const e of spans) if (e.name === 'RunTask') per.set(`${e.pid}:${e.tid}`, (per.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  const thread = [...per].sort((a, b) => b[1] - a[1])[0]?.[0];
  const mine = spans.filter((e) => `${e.pid}:${e.tid}` === thread).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const out = { script: 0, style: 0, layout: 0, paint: 0, other: 0, longest: 0 };
  // Self time: walk the spans as a stack, charging each its span less its direct children's.
  const stack = [];
  const close = (until) => {
    while (stack.length && stack.at(-1).end <= until) {
      const done = stack.pop();
      const group = done.group;
      if (group) out[group] += (done.e.dur - done.children) / 1000;
    }
  };
  for (const e of mine) {
    close(e.ts);
    const parent = stack.at(-1);
    if (parent) parent.children += e.dur;
    if (e.name === 'RunTask' && !parent) out.longest = Math.max(out.longest, e.dur / 1000);
    // A span of no known group charges its self time to its nearest grouped ancestor.
    const group = GROUP_OF.get(e.name) ?? (e.name === 'RunTask' ? 'other' : null);
    if (!group && parent) {
      // Its time stays with the parent: undo the charge.
      parent.children -= e.dur;
      continue;
    }
    stack.push({ e, end: e.ts + e.dur, children: 0, group });
  }
  close(Infinity);
  return out;
}
