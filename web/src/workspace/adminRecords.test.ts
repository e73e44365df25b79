import {
  contentText,
  customersPath,
  exportFileName,
  firstSection,
  followJob,
  formatDateTime,
  formatUsd,
  nextPageDisabled,
  operationKindLabel,
  operationStatusLabel,
  orderedSteps,
  stepTokens,
  timelineBar,
  timelineLabel,
  traceDetailPath,
  tracesPath,
  traceSummary,
  versionVerdict,
  visibleSections,
  type AdminJob,
  type TraceStep,
} from './adminRecords';

describe('sections and paths', () => {
  it.each([
    [['traces:read', 'audit:read'], ['traces', 'audit'], 'traces'],
    [['config:read', 'customers:read'], ['customers', 'configs'], 'customers'],
    [['customers:write'], [], 'customers'],
    [[], [], 'customers'],
  ])('capabilities %j open %j, first %s', (capabilities, keys, first) => {
    expect(visibleSections(capabilities).map((s) => s.key)).toEqual(keys);
    expect(firstSection(capabilities)).toBe(first);
  });

  it('pages by 30, escapes the query values and keeps ids one segment', () => {
    expect(customersPath('ana & bia', 3)).toBe('customers?q=ana%20%26%20bia&offset=60&limit=30');
    expect(tracesPath(1, 7, '', '')).toBe('traces?page=1&days=7');
    expect(tracesPath(2, 30, 'speech', 'u/1&x')).toBe('traces?page=2&days=30&name=speech&user_id=u%2F1%26x');
    expect(traceDetailPath('t/1?x', true)).toBe('traces/t%2F1%3Fx?content=true');
    expect(() => traceDetailPath('..', false)).toThrow();
  });

  it.each([
    [{ section: 'customers', page: 3, loading: false, count: 1, total: 61 }, true],
    [{ section: 'customers', page: 2, loading: false, count: 30, total: 61 }, false],
    [{ section: 'customers', page: 1, loading: true, count: 30, total: 61 }, true],
    [{ section: 'audit', page: 2, loading: false, count: 0 }, true],
    [{ section: 'audit', page: 2, loading: false, count: 3 }, false],
    [{ section: 'traces', page: 9, loading: false, count: 20 }, false],
  ] as const)('"Próxima" for %j disabled: %s', (rule, disabled) => {
    expect(nextPageDisabled(rule)).toBe(disabled);
  });
});

describe('texts', () => {
  it('labels known kinds and statuses and keeps unknown ones', () => {
    expect([operationKindLabel('ACCOUNT_DELETE'), operationKindLabel('SUMMARY')]).toEqual(['Remoção de conta', 'SUMMARY']);
    expect([operationStatusLabel('RUNNING'), operationStatusLabel('PAUSED')]).toEqual(['Em andamento', 'PAUSED']);
  });

  it('formats money with up to 6 decimals and falls back when absent', () => {
    expect(formatUsd(0.75)).toMatch(/US\$\s*0,75$/);
    expect(formatUsd(0.000123)).toMatch(/0,000123$/);
    expect([formatUsd(null), formatUsd(undefined), formatDateTime(null), formatDateTime('nunca')]).toEqual(Array(4).fill('Não informado'));
    expect(formatDateTime('2026-03-05T12:00:00Z')).toContain('2026');
  });

  it('renders contents as text, anything else as indented JSON', () => {
    expect(contentText('olá')).toBe('olá');
    expect(contentText({ a: [1] })).toBe('{\n  "a": [\n    1\n  ]\n}');
    expect(contentText(undefined)).toBe('');
  });

  it('keeps only safe characters in the archive name', () => {
    expect(exportFileName('u-1/../é x.y_z')).toBe('quillmark-u-1..x.y_z.zip');
  });

  it('tells the verdict of a version', () => {
    expect([{ version: 1 }, { version: 2, evaluation: { passed: false } }, { version: 3, evaluation: { passed: true } }].map(versionVerdict)).toEqual([
      'pendente',
      'reprovado',
      'aprovado',
    ]);
  });
});

describe('traces', () => {
  it('sums the known costs of a page', () => {
    expect(traceSummary([{ id: 'a', totalCost: 0.5 }, { id: 'b', totalCost: null }, { id: 'c', totalCost: 0.25 }])).toEqual({ runs: 3, knownCost: 0.75, uncosted: 1 });
  });

  it('orders steps by start time as text, a step without one first', () => {
    const steps = [{ id: 'b', startTime: '2026-01-01T10:00:02Z' }, { id: 'c' }, { id: 'a', startTime: '2026-01-01T10:00:01Z' }];
    expect(orderedSteps(steps).map((s) => s.id)).toEqual(['c', 'a', 'b']);
  });

  const at = (seconds: number) => new Date(Date.UTC(2026, 0, 1, 10, 0, seconds)).toISOString();
  const steps: TraceStep[] = [
    { id: '1', name: 'planejar', startTime: at(0), endTime: at(4), latency: 4 },
    { id: '2', name: 'responder', startTime: at(4), endTime: at(10) },
    { id: '3', name: 'registrar', startTime: at(10) },
  ];

  it.each([
    ['the first step', steps[0], { left: 0, width: 40 }],
    ['a middle step', steps[1], { left: 40, width: 60 }],
    ['a step without an end at the latest instant', steps[2], { left: 99, width: 1 }],
  ])('%s', (_name, step, bar) => {
    expect(timelineBar(step, steps)).toEqual(bar);
  });

  it('draws nothing without parsable times', () => {
    const broken = [{ id: 'x', startTime: 'ontem' }, { id: 'y' }];
    expect(timelineBar(broken[0], broken)).toBeNull();
    expect(timelineBar({ id: 'z', startTime: 'x' }, steps)).toBeNull();
  });

  it('names the track and the tokens with their fallbacks', () => {
    expect(timelineLabel(steps[0])).toBe('Etapa planejar, 4.00 segundos');
    expect(timelineLabel(steps[2])).toBe('Etapa registrar, duração não informada');
    expect(stepTokens({ id: 'a', inputUsage: 10, usage: { input: 1, output: 7 } })).toBe('10 / 7');
    expect(stepTokens({ id: 'a' })).toBe('… / …');
  });
});

describe('followJob', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function reader(...answers: AdminJob[]) {
    const read = vi.fn(async () => answers.shift() as AdminJob);
    return read;
  }

  it('reads every 1.5 seconds until the job ends, and fails with its message or the fallback', async () => {
    const read = reader({ id: 'j', status: 'RUNNING' }, { id: 'j', status: 'READY' });
    const done = followJob({ id: 'j', status: 'QUEUED' }, read, 'falhou', new AbortController().signal);
    await vi.advanceTimersByTimeAsync(1499);
    expect(read).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(read).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1500);
    await expect(done).resolves.toEqual({ id: 'j', status: 'READY' });

    const plain = followJob({ id: 'j', status: 'ERROR' }, read, 'falhou', new AbortController().signal);
    await expect(plain).rejects.toThrow('falhou');
    const told = followJob({ id: 'j', status: 'CANCELLED', error: { message: 'Sem espaço.' } }, read, 'falhou', new AbortController().signal);
    await expect(told).rejects.toThrow('Sem espaço.');
  });

  it('stops reading once aborted', async () => {
    const read = reader({ id: 'j', status: 'RUNNING' });
    const life = new AbortController();
    const done = followJob({ id: 'j', status: 'QUEUED' }, read, 'falhou', life.signal);
    const seen = done.catch((e: unknown) => e);
    life.abort();
    await vi.advanceTimersByTimeAsync(5000);
    expect(read).not.toHaveBeenCalled();
    expect(((await seen) as Error).name).toBe('AbortError');
  });
});
