import { useHunts } from './HuntProvider';

// Placeholder until the focus-session chip is built: nothing shows without a running session.
export function FocusChip() {
  const { hunt } = useHunts();
  if (!hunt) return null;
  return (
    <span className="n-chip n-chip-accent" title="Sessão de foco em curso">
      FOCO
    </span>
  );
}
