// The memories tab at scale: 1,000 memories of every type. Prints the time of the first render of
// the list (type chips and rows) and of a switch of the type filter, at 1,000 and 2,000 records,
// with the ratio between the two sizes (a list that scales linearly doubles).
//
//   cd web && npx vite-node ../bench/memories_list.tsx
import { installDom, median, RUNS } from '../web/src/test/pageBench';

installDom();

const { flushSync } = await import('react-dom');
const { createRoot } = await import('react-dom/client');
const { MemoryRow } = await import('../web/src/workspace/MemoryList');
const { MEMORY_TYPE_LABELS, listedMemories, typeChips } = await import('../web/src/workspace/memoryRecords');
type MemoryRecord = import('../web/src/workspace/memoryRecords').MemoryRecord;

const TYPES = Object.keys(MEMORY_TYPE_LABELS);

function memories(count: number): MemoryRecord[] {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => ({
    id: `mem-${i}`,
    memory: `Memória ${i}: prefere revisar o capítulo ${i % 40} antes das ${8 + (i % 12)}h, com pausas curtas.`,
    metadata: i % 17 === 0 ? { type: 'Preference' } : { memory_type: TYPES[i % TYPES.length] },
    created_at: new Date(now - i * 3_600_000).toISOString(),
    updated_at: new Date(now - i * 3_600_000).toISOString(),
  }));
}

function Listed({ records, filter }: { records: MemoryRecord[]; filter: string }) {
  return (
    <div>
      <div>{typeChips(records).map((chip) => <button key={chip.key}>{chip.text}</button>)}</div>
      <ul>
        {listedMemories(records, null, filter).map((record) => (
          <MemoryRow key={record.id} record={record} onDelete={() => {}} />
        ))}
      </ul>
    </div>
  );
}


function measure(count: number): { first: number; filter: number } {
  const records = memories(count);
  const firsts: number[] = [];
  const filters: number[] = [];
  for (let run = 0; run <= RUNS; run += 1) {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    let start = performance.now();
    flushSync(() => root.render(<Listed records={records} filter="all" />));
    const first = performance.now() - start;
    start = performance.now();
    flushSync(() => root.render(<Listed records={records} filter="preference" />));
    const filter = performance.now() - start;
    root.unmount();
    host.remove();
    // The first run warms the code up.
    if (run > 0) {
      firsts.push(first);
      filters.push(filter);
    }
  }
  return { first: median(firsts), filter: median(filters) };
}

const small = measure(1000);
const large = measure(2000);
for (const [name, key] of [['first render', 'first'], ['type filter switch', 'filter']] as const) {
  console.log(
    name.padEnd(20),
    `1,000: ${small[key].toFixed(1)} ms`.padStart(18),
    `2,000: ${large[key].toFixed(1)} ms`.padStart(18),
    `×${(large[key] / small[key]).toFixed(2)}`.padStart(8),
  );
}
