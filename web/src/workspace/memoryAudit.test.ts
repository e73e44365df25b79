import { auditEventStyle, dayRows, decisionRequest, readAuditReport, readPolicyDecision, typeCounts } from './memoryAudit';

const day = (written: number, trivial = 0, sensitive = 0) => ({ written, blocked_trivial: trivial, blocked_sensitive: sensitive });

describe('dayRows', () => {
  it('draws the latest days of the period, oldest first, scaled to the busiest', () => {
    const byDay = Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`2026-03-${String(10 - i).padStart(2, '0')}`, day(i + 1)]));
    const rows = dayRows(byDay, 7);
    expect(rows.map((r) => r.label)).toEqual(['03-04', '03-05', '03-06', '03-07', '03-08', '03-09', '03-10']);
    expect(rows[0]).toMatchObject({ total: 7, widths: [100, 0, 0] });
    expect(rows[6]).toMatchObject({ total: 1 });
    expect(rows[6].widths[0]).toBeCloseTo(100 / 7);
  });

  it('splits a day in three segments', () => {
    expect(dayRows({ '2026-03-10': day(2, 1, 1) }, 7)[0].widths).toEqual([50, 25, 25]);
  });

  it.each([
    ['no days', {}, 1, []],
    ['all-zero days keep a maximum of 1', { '2026-03-09': day(0), '2026-03-10': day(0) }, 7, [[0, 0, 0], [0, 0, 0]]],
  ])('%s', (_name, byDay, period, widths) => {
    const rows = dayRows(byDay, period);
    expect(rows.map((r) => r.widths)).toEqual(widths);
    expect(rows.every((r) => r.total === 0)).toBe(true);
  });
});

describe('reading the answers', () => {
  it('fills what the report leaves out', () => {
    expect(readAuditReport({ totals: { WRITTEN: 4 }, by_day: { '2026-03-10': { written: 1 } } })).toEqual({
      totals: { WRITTEN: 4, BLOCKED_TRIVIAL: 0, BLOCKED_SENSITIVE: 0 },
      by_day: { '2026-03-10': day(1) },
      by_type: {},
      recent: [],
    });
    expect(readAuditReport('oops')).toEqual(readAuditReport({}));
  });

  it('reads a decision', () => {
    expect(readPolicyDecision({ persist: true, reason: 'ok', sensitive_match: '' })).toEqual({ persist: true, reason: 'ok', sensitive_match: null, context_pack_preview: '' });
  });

  it('orders types by count and names a type off the table by itself', () => {
    expect(typeCounts({ conversation: 2, insight: 5, preference: 1 })).toEqual([
      { type: 'insight', label: 'insight', count: 5 },
      { type: 'conversation', label: 'conversa', count: 2 },
      { type: 'preference', label: 'preferência', count: 1 },
    ]);
  });

  it.each([
    ['WRITTEN', 'CheckCircle', 'gravada'],
    ['BLOCKED_TRIVIAL', 'MinusCircle', 'bloqueada (trivial)'],
    ['BLOCKED_SENSITIVE', 'Warning', 'bloqueada (segredo)'],
    ['REVIEWED', 'Brain', 'REVIEWED'],
    ['toString', 'Brain', 'toString'],
  ])('event %s', (event, icon, label) => {
    expect(auditEventStyle(event)).toMatchObject({ icon, label });
  });

  it.each([
    ['', '{"text":"decidi usar Qdrant"}'],
    ['reflection', '{"text":"decidi usar Qdrant","metadata":{"memory_type":"reflection"}}'],
  ])('the simulator body with type %j', (type, body) => {
    expect(JSON.stringify(decisionRequest('  decidi usar Qdrant ', type))).toBe(body);
  });
});
