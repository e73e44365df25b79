// The caption and value pairs of an unfolded recurring card.
export function Details({ rows }: { rows: [string, string][] }) {
  return (
    <dl className="grid grid-cols-2 gap-x-4 gap-y-2">
      {rows.map(([caption, value]) => (
        <div key={caption} className="min-w-0">
          <dt style={{ fontSize: 10, letterSpacing: '0.08em', textTransform: 'uppercase', color: 'var(--color-neutral-500)' }}>{caption}</dt>
          <dd className="break-words" style={{ fontSize: 12 }}>
            {value}
          </dd>
        </div>
      ))}
    </dl>
  );
}
