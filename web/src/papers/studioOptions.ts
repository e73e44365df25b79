// The paper studio's fixed choices: its tabs, layouts, explanation modes, deepening kinds and
// narration speeds. Icons are chosen by the component; this module stays free of React.

export type StudioTab = 'aula' | 'fundamentos' | 'verificacao' | 'sintese';

export const STUDIO_TABS: ReadonlyArray<{ id: StudioTab; number: string; label: string; short: string }> = [
  { id: 'aula', number: '01', label: 'Aula e PDF Interativo', short: 'Aula' },
  { id: 'fundamentos', number: '02', label: 'Grafo de Fundamentos', short: 'Grafo' },
  { id: 'verificacao', number: '03', label: 'Verificação', short: 'Verificação' },
  { id: 'sintese', number: '04', label: 'Síntese e Revisão', short: 'Síntese' },
];

export type StudioLayout = 'split' | 'pdf' | 'text';

export const STUDIO_LAYOUTS: ReadonlyArray<{ id: StudioLayout; label: string }> = [
  { id: 'split', label: 'Professor + PDF' },
  { id: 'pdf', label: 'Foco no PDF' },
  { id: 'text', label: 'Foco no Texto' },
];

export type ExplanationMode = 'intuition' | 'professor' | 'technical';

interface SectionTexts {
  professor_md?: string | null;
  intuition_md?: string | null;
  technical_md?: string | null;
}

export const EXPLANATION_MODES: ReadonlyArray<{
  key: ExplanationMode;
  label: string;
  description: string;
  text: (section: SectionTexts) => string;
}> = [
  {
    key: 'intuition',
    label: 'Intuição',
    description: 'Analogias e modelo mental antes do formalismo',
    text: (s) => s.intuition_md || s.professor_md || '',
  },
  {
    key: 'professor',
    label: 'Professor',
    description: 'Explicação guiada passo a passo conectada ao PDF',
    text: (s) => s.professor_md || s.intuition_md || '',
  },
  {
    key: 'technical',
    label: 'Rigor e Equações',
    description: 'Formulação matemática, hipóteses e casos-limite',
    text: (s) => s.technical_md || s.professor_md || '',
  },
];

export type DeepeningKind = 'intuition' | 'prerequisite' | 'math_derivation' | 'example';

export const DEEPENING_KINDS: ReadonlyArray<{ kind: DeepeningKind; label: string }> = [
  { kind: 'intuition', label: 'Explicar do zero (Intuição)' },
  { kind: 'prerequisite', label: 'Destrinchar Pré-requisitos' },
  { kind: 'math_derivation', label: 'Abrir Equação Passo a Passo' },
  { kind: 'example', label: 'Exemplo Numérico Concreto' },
];

export const LECTURE_SPEEDS: ReadonlyArray<{ value: number; label: string }> = [
  { value: 1, label: '1×' },
  { value: 1.25, label: '1.25×' },
  { value: 1.5, label: '1.5×' },
];
