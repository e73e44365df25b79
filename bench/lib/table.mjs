// The one table: a line per figure (name, value, anchor, ratio, budget, holds), then the count of
// budgets that hold.

export const KB = 1024;
export const MB = 1024 * 1024;

export const fmt = {
  ms: (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : 'n/a'),
  fineMs: (v) => (Number.isFinite(v) ? `${v.toFixed(3)} ms` : 'n/a'),
  kb: (v) => (Number.isFinite(v) ? `${(v / KB).toFixed(1)} KB` : 'n/a'),
  mb: (v) => (Number.isFinite(v) ? `${(v / MB).toFixed(2)} MB` : 'n/a'),
  ratio: (v) => (Number.isFinite(v) ? `${v.toFixed(2)}×` : '—'),
};

export class Table {
  constructor() {
    this.rows = [];
  }

  /**
   * One figure. `holds` is true or false for a figure with a budget, null for one that is only
   * reported; a figure that could not be measured holds no budget.
   */
  add({ name, value, anchor = '—', ratio = NaN, budget = 'reported', holds = null }) {
    this.rows.push({ name, value, anchor, ratio: fmt.ratio(ratio), budget, holds });
  }

  print(out = process.stdout) {
    const header = { name: 'figure', value: 'value', anchor: 'anchor', ratio: 'ratio', budget: 'budget', holds: 'holds' };
    const cells = [header, ...this.rows].map((r) => ({
      ...r,
      holds: r === header ? r.holds : r.holds === null ? '—' : r.holds ? 'yes' : 'no',
    }));
    const keys = Object.keys(header);
    const width = Object.fromEntries(keys.map((k) => [k, Math.max(...cells.map((c) => String(c[k]).length))]));
    const line = (c) => keys.map((k) => String(c[k]).padEnd(width[k])).join('  ').trimEnd();
    out.write(`${line(cells[0])}\n${keys.map((k) => '-'.repeat(width[k])).join('  ')}\n`);
    for (const c of cells.slice(1)) out.write(`${line(c)}\n`);
    const budgets = this.rows.filter((r) => r.budget !== 'reported');
    const holding = budgets.filter((r) => r.holds === true).length;
    out.write(`${holding} of ${budgets.length} budgets hold\n`);
  }
}
