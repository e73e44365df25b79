// Placeholder until the first-run dialog is built: it can only be skipped.
export function Onboarding({ onClose }: { onClose: (createdTrack: boolean) => void }) {
  return (
    <div className="fixed inset-0 z-[200] flex items-center justify-center p-4" style={{ background: 'color-mix(in srgb, var(--color-neutral-900) 78%, transparent)' }}>
      <div role="dialog" aria-modal="true" aria-label="Boas-vindas" className="n-card p-6 max-w-[460px] w-full flex flex-col gap-4">
        <p>O que você quer aprender?</p>
        <div className="flex justify-end">
          <button type="button" className="n-btn n-btn-ghost" onClick={() => onClose(false)}>
            Pular
          </button>
        </div>
      </div>
    </div>
  );
}
