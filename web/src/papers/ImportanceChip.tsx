// A prerequisite's importance as a coloured chip; an unknown value reads as "essencial".
import { IMPORTANCE_STYLES } from './paperRecords';

export function ImportanceChip({ importance }: { importance: unknown }) {
  const style = IMPORTANCE_STYLES[typeof importance === 'string' && importance in IMPORTANCE_STYLES ? importance : 'essencial'];
  return (
    <span className="n-chip" style={{ background: style.background, color: style.color }}>
      {style.label}
    </span>
  );
}
