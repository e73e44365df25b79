import { Crosshair, Robot, Sparkle, Warning } from '@phosphor-icons/react';
import { memo } from 'react';
import { ShownText, ShownTitle } from '../core/ShownText';
import type { NextStep } from './nextStep';

export interface NextStepCardProps {
  step: NextStep;
  onStart: () => void;
  onAsk: () => void;
}

// The one thing to do next, with the button that starts its focus session.
export const NextStepCard = memo(function NextStepCard({ step, onStart, onAsk }: NextStepCardProps) {
  return (
    <section aria-label="Próximo passo" className="n-card flex flex-col gap-3 p-5">
      <div className="flex items-center gap-3">
        <h3 className="n-kicker shrink-0" style={{ color: 'var(--bad-text)' }}>
          PRÓXIMO PASSO
        </h3>
        <span aria-hidden="true" className="h-px flex-1" style={{ background: 'linear-gradient(90deg, var(--bad), transparent)' }} />
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <span className={step.kind === 'quest' ? 'n-chip n-chip-bad' : 'n-chip n-chip-info'}>{step.tag}</span>
        {step.difficulty !== null ? <span className="n-chip n-chip-accent">Dificuldade {step.difficulty}</span> : null}
      </div>
      <p style={{ fontSize: 18, fontWeight: 600, lineHeight: 1.3 }}><ShownTitle text={step.title} /></p>
      <p style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}><ShownText text={step.reason} /></p>
      {step.reward > 0 || (step.failureCost !== null && step.failureCost !== 0) ? (
        <div className="flex flex-wrap items-center gap-3" style={{ fontSize: 12 }}>
          {step.reward > 0 ? (
            <span className="inline-flex items-center gap-1" style={{ color: 'var(--color-accent-300)' }}>
              <Sparkle size={13} weight="fill" aria-hidden="true" />+{step.reward} pontos
            </span>
          ) : null}
          {step.failureCost !== null && step.failureCost !== 0 ? (
            <span className="inline-flex items-center gap-1" style={{ color: 'var(--bad-text)' }}>
              <Warning size={13} aria-hidden="true" />
              falha: {step.failureCost} pontos
            </span>
          ) : null}
        </div>
      ) : null}
      <div className="mt-auto flex flex-wrap gap-2 pt-1">
        <button type="button" className="n-btn n-btn-primary" onClick={onStart}>
          <Crosshair size={16} weight="bold" aria-hidden="true" />
          Iniciar Sessão de foco
        </button>
        <button type="button" className="n-btn" onClick={onAsk}>
          <Robot size={16} aria-hidden="true" />
          Perguntar ao Assistente
        </button>
      </div>
    </section>
  );
});
