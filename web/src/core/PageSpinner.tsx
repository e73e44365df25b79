export function PageSpinner() {
  return (
    <div role="status" aria-label="Carregando página" className="flex justify-center py-16">
      <span
        className="block w-8 h-8 rounded-full border-2 animate-spin"
        style={{ borderColor: 'var(--color-accent-700)', borderTopColor: 'var(--color-accent-300)' }}
      />
    </div>
  );
}
