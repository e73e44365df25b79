import type { AttributeCode } from './gameRecords';

export interface AttributePointsFormProps {
  unspentPoints: number;
  attributes: Partial<Record<AttributeCode, number>>;
  onDistributed: () => void;
}

// Stand-in until the distribution form comes with the inventory: the character card already
// opens it with these props.
export function AttributePointsForm({ unspentPoints }: AttributePointsFormProps) {
  return (
    <p role="note" className="n-card-flat px-3 py-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
      A distribuição de {unspentPoints === 1 ? '1 ponto' : `${unspentPoints} pontos`} chega em breve nesta tela.
    </p>
  );
}
