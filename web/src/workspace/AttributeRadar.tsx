import { PolarAngleAxis, PolarGrid, Radar, RadarChart, ResponsiveContainer } from 'recharts';
import { attributePoints } from './characterCharts';

export interface AttributeRadarProps {
  attributes: unknown;
}

// The character's five attributes as a radar, with their values below.
export default function AttributeRadar({ attributes }: AttributeRadarProps) {
  const points = attributePoints(attributes);
  if (points === null) {
    return (
      <section aria-label="Atributos" className="n-card p-4">
        <h3 className="n-kicker">ATRIBUTOS</h3>
        <p className="mt-3" style={{ fontSize: 12.5, color: 'var(--bad-text)' }}>
          Quillmark não conseguiu ler os atributos da sua conta.
        </p>
      </section>
    );
  }
  return (
    <section aria-label="Atributos" className="n-card flex min-w-0 flex-col gap-3 p-4">
      <h3 className="n-kicker">ATRIBUTOS</h3>
      <div style={{ height: 208, width: '100%' }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0} minHeight={208}>
          <RadarChart data={points}>
            <PolarGrid stroke="color-mix(in srgb, var(--color-accent) 18%, transparent)" />
            <PolarAngleAxis dataKey="attr" tick={{ fill: 'var(--color-neutral-400)', fontSize: 11 }} />
            <Radar isAnimationActive={false} dataKey="value" stroke="var(--color-accent-400)" strokeWidth={2} fill="var(--color-accent-500)" fillOpacity={0.2} />
          </RadarChart>
        </ResponsiveContainer>
      </div>
      <div className="grid grid-cols-5 gap-1 text-center">
        {points.map((p) => (
          <div key={p.attr}>
            <p className="font-medium tabular-nums" style={{ fontSize: 18 }}>
              {p.value}
            </p>
            <p style={{ fontSize: 9.5, letterSpacing: '0.16em', color: 'var(--color-neutral-500)' }}>{p.attr}</p>
          </div>
        ))}
      </div>
    </section>
  );
}
