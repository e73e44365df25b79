import { type ReactNode } from 'react';

export function HelpPopover({ onClose }: { onClose: () => void }) {
  const lines: [string, string, ReactNode][] = [
    ['Extração', 'var(--color-accent-300)', 'tarefas Fibonacci ≥ 5 viram automações automaticamente.'],
    ['Ativar', 'var(--ok-text)', 'incrementa contador e lealdade.'],
    ['Missão', 'var(--info-text)', 'envia por horas. Quando “Pronta”, clique em “Coletar” no topo.'],
    ['Em massa', 'var(--warn-text)', 'selecione várias automações ociosas e invoque ou envie em missão de uma vez.'],
  ];
  return (
    <div
      role="dialog"
      aria-label="COMO FUNCIONA O EXÉRCITO"
      className="absolute top-full left-0 mt-2 flex flex-col gap-1.5 p-3"
      style={{
        width: 288,
        maxWidth: 'calc(100vw - 48px)',
        zIndex: 40,
        borderRadius: 'var(--radius-md)',
        background: 'var(--color-surface)',
        boxShadow: '0 0 0 1px var(--color-accent-600), 0 12px 32px color-mix(in srgb, black 50%, transparent)',
        fontSize: 12,
      }}
      onClick={(event) => event.stopPropagation()}
    >
      <p className="n-kicker" style={{ fontSize: 10 }}>
        COMO FUNCIONA O EXÉRCITO
      </p>
      {lines.map(([label, colour, text]) => (
        <p key={label}>
          {'• '}
          <span style={{ color: colour, fontWeight: 600 }}>{label}:</span> {text}
        </p>
      ))}
      <p style={{ color: 'var(--color-neutral-400)' }}>
        Toque num painel para ver habilidades e ativar.{' '}
        <button type="button" className="min-h-0 cursor-pointer underline" onClick={onClose}>
          fechar
        </button>
      </p>
    </div>
  );
}
