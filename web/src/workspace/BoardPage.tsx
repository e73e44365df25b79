// Placeholder until the board itself is built.
export default function BoardPage({ onFinalizeSprint }: { onFinalizeSprint?: () => void }) {
  return (
    <section aria-label="Tarefas" className="n-card p-6 flex flex-col gap-4 items-start">
      <h2 className="text-lg">Tarefas</h2>
      {onFinalizeSprint && (
        <button type="button" className="n-btn" onClick={onFinalizeSprint}>
          Finalizar sprint
        </button>
      )}
    </section>
  );
}
