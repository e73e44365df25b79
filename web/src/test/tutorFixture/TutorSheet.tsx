// The tutor kit on a sheet of its own: a passage to select, the demo track's materials, and the
// tutor panel opened from the selection.
import { useRef, useState } from 'react';
import { SelectionAskButton } from '../../study/kit/SelectionAskButton';
import { TeachingMaterials } from '../../study/kit/TeachingMaterials';
import { TutorPanel } from '../../study/kit/TutorPanel';
import { useTextSelection } from '../../study/kit/useTextSelection';

const track = { id: 'trk-calculo', title: 'Cálculo I' };
const lesson = { id: 'les-calc-31' };

export function TutorSheet() {
  const passage = useRef<HTMLElement>(null);
  const [excerpt, setExcerpt] = useState<string | null>(null);
  const [materials, setMaterials] = useState(0);
  const { selecao, limpar } = useTextSelection(passage, { ativo: excerpt === null });
  return (
    <main className="mx-auto flex max-w-3xl flex-col gap-4 p-4">
      <article ref={passage} className="n-card p-4 text-base leading-relaxed" data-testid="passage">
        <h1 className="m-0 mb-2 text-lg">Regra da cadeia</h1>
        <p className="m-0">Para derivar uma composição, derive a função de fora e multiplique pela derivada do miolo.</p>
      </article>
      <TeachingMaterials key={materials} trackId={track.id} />
      <SelectionAskButton
        selecao={selecao}
        onClick={() => {
          setExcerpt(selecao?.texto ?? '');
          limpar();
        }}
      />
      {excerpt !== null ? (
        <TutorPanel
          track={track}
          lesson={lesson}
          excerpt={excerpt}
          contexto="Cálculo I · Regra da cadeia"
          onClose={() => {
            setExcerpt(null);
            setMaterials((n) => n + 1);
          }}
        />
      ) : null}
    </main>
  );
}
