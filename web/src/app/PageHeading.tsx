import { STAGE_FOCUS } from '../core/useStageFocus';

export const PAGE_HEADINGS: Record<string, { kicker: string; title: string; subtitle: string }> = {
  board: { kicker: 'Rotina', title: 'Tarefas', subtitle: 'Organize o que precisa fazer e acompanhe cada etapa.' },
  architect: { kicker: 'Rotina', title: 'Assistente', subtitle: 'Peça ajuda com suas tarefas, estudos e planejamento.' },
  study: {
    kicker: 'Evolução',
    title: 'Trilhas de estudo',
    subtitle: 'A lição do dia no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.',
  },
  papers: {
    kicker: 'Evolução',
    title: 'Paper Review',
    subtitle: 'Suba PDFs científicos, acompanhe a apresentação no PDF com o Professor e faça Zoom Cognitivo nos fundamentos.',
  },
  wishes: {
    kicker: 'Evolução',
    title: 'Seus objetivos',
    subtitle: 'Diga o que quer conquistar. Quillmark pesquisa e transforma em metas recorrentes.',
  },
  notes: { kicker: 'Arquivo', title: 'Notas', subtitle: 'Registros rápidos. O Assistente pode buscar e resumir por você.' },
  memories: {
    kicker: 'Seu espaço',
    title: 'Sobre você',
    subtitle: 'Explore o que o assistente conhece, veja as evidências e participe dessa visão.',
  },
  analytics: { kicker: 'Arquivo', title: 'Progresso', subtitle: 'Seu ritmo, suas entregas e seu aprendizado nos últimos 14 dias.' },
  admin: { kicker: 'Administração', title: 'Console', subtitle: 'Clientes, acesso, desempenho e configuração dos agentes.' },
  integrations: { kicker: 'Conta', title: 'Integrações', subtitle: 'Configure o acesso dos seus agentes externos ao Quillmark.' },
};

export function PageHeading({ page }: { page: string }) {
  const heading = Object.hasOwn(PAGE_HEADINGS, page) ? PAGE_HEADINGS[page] : undefined;
  if (!heading) return null;
  return (
    <div className="flex flex-wrap items-end gap-3">
      <div className="grow basis-[320px]">
        <p className="n-kicker">{heading.kicker}</p>
        <h1 {...STAGE_FOCUS} tabIndex={-1} className="text-[26px] leading-[1.1] tracking-[-0.02em] font-semibold">{heading.title}</h1>
        {heading.subtitle && (
          <p className="text-[13.5px] mt-1" style={{ color: 'var(--color-neutral-400)' }}>
            {heading.subtitle}
          </p>
        )}
      </div>
    </div>
  );
}
