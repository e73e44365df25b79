import { Coins } from '@phosphor-icons/react';
import { num } from './gameLabels';

export interface CoinsChipProps {
  gold?: number | null;
  silver?: number | null;
  bronze?: number | null;
}

// The three currencies, gold first; nothing while the purse is empty.
export function CoinsChip({ gold, silver, bronze }: CoinsChipProps) {
  const amounts = [num(gold), num(silver), num(bronze)];
  if (amounts[0] + amounts[1] + amounts[2] <= 0) return null;
  return (
    <span className="n-chip n-chip-gold" title="Ouro · prata · bronze">
      <Coins size={13} aria-hidden="true" />
      {amounts.join(' · ')}
    </span>
  );
}
