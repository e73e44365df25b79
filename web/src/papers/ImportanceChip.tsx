// A prerequisite's importance as a coloured chip; an unknown value reads as "essencial".
import { importanceStyle } from './paperRecords';

export function ImportanceChip({ importance }: { importance: unknown }) {
  const { label, style } = importanceStyle(importance);
  return (
    <span className="n-chip" style={style}>
      {label}
    </span>
  );
}
