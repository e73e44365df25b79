import { memo } from 'react';
import { ShownTitle } from '../core/ShownText';
import { num } from './gameLabels';
import type { Skill } from './gameRecords';

export interface SkillsWidgetProps {
  skills: readonly Skill[];
}

export function skillShare(skill: Skill): number {
  const needed = num(skill.exp_to_next);
  if (!(needed > 0)) return 0;
  return Math.max(0, Math.min(100, Math.round((num(skill.exp) * 100) / needed)));
}

export function skillTooltip(skill: Skill): string {
  const parts = [`${num(skill.exp)}/${num(skill.exp_to_next)} pontos`, `usado ${num(skill.times_used)}x`];
  if (skill.passive_effect) parts.push(`passiva: ${skill.passive_effect}`);
  if (skill.description) parts.push(skill.description);
  return parts.join(' · ');
}

// The character's skills with their level and progress.
export const SkillsWidget = memo(function SkillsWidget({ skills }: SkillsWidgetProps) {
  return (
    <section aria-label="Habilidades" className="n-card p-4">
      <div className="flex items-center justify-between gap-2">
        <h3 className="n-kicker">HABILIDADES</h3>
        {skills.length > 0 ? <span style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>{skills.length} skills</span> : null}
      </div>
      {skills.length === 0 ? (
        <p className="mt-3 italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          Habilidades serão desbloqueadas ao concluir tarefas.
        </p>
      ) : (
        <ul className="mt-3 flex flex-col gap-2.5 overflow-y-auto pr-1" style={{ maxHeight: 288 }}>
          {skills.map((skill) => (
            <li key={skill.id} title={skillTooltip(skill)} className="flex flex-col gap-1">
              <div className="flex items-center gap-2">
                <span className="min-w-0 flex-1 truncate text-sm"><ShownTitle text={skill.skill_name} /></span>
                <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-accent-300)' }}>
                  Lv.{num(skill.skill_level)}
                </span>
              </div>
              <div style={{ height: 3, borderRadius: 2, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)', overflow: 'hidden' }}>
                <div className="bar-fill" style={{ width: `${skillShare(skill)}%`, height: '100%', background: 'var(--color-accent-500)' }} />
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
});
